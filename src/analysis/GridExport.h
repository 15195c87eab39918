#pragma once
#include <QString>

#include <functional>
#include <initializer_list>

class GridContent;

// The export formats in the order of the save dialog's filter.
enum class ExportFormat { Text, Csv, Html, Rtf, Xls };
inline constexpr std::initializer_list<ExportFormat> ExportFormats = {ExportFormat::Text, ExportFormat::Csv, ExportFormat::Html, ExportFormat::Rtf, ExportFormat::Xls};

// The formats as the save dialog names them ("Comma separated values (*.csv)"), and their extensions.
QString ExportFilter(ExportFormat format);
QString ExportExtension(ExportFormat format);

// Writes the titles, every row and the footer row of the grid into the file: text, comma-separated
// values, HTML and rich text in code page 949 as the program's other files, with the grid's texts;
// the workbook with numbers as numbers. `progress` hears each row written (0-based). Throws
// std::runtime_error (a Korean text) when the file cannot be written; no half file is left then.
void ExportGrid(const GridContent& content, ExportFormat format, const QString& file,
                const std::function<void(int row)>& progress = {});
