#pragma once
#include "analysis/uCommon.h"

#include <QList>
#include <QString>

// The lines of the analysis screen's chooser and what each one does.
struct ReportLine {
    enum class Title { Text, Period, Staff, Unchanged };

    QString text;
    bool conditions;  // the popup offers conditions and sorting
    bool handover;    // the customers can go to SMS, e-mail and labels
    Title title;
    // Runs the report into Dm->QrAnalyze and titles its columns; a computed report gives its
    // footers. Null for the separators.
    ComputedReport (*open)(const QString& start, const QString& end);
    // Fills Dm->DmQuery with the report's customers; null where there is no hand-over.
    void (*recipients)(const QString& start, const QString& end);
};

const QList<ReportLine>& ReportLines();
// The line of the chooser, or null for no line (the initial "선택하세요" or a text of no line).
const ReportLine* LineAt(int index);

// The print title of a line; separators and no line keep the previous one.
QString PrintTitle(const ReportLine* line, const QString& start, const QString& end, const QString& staff,
                   const QString& previous);
// The Velona.ini section that keeps a report's column layout.
QString LayoutSection(const ReportLine& line);
// The file name the export writes: ".ext" appended unless the name ends in the extension (any case).
QString ExportFileName(const QString& chosen, const QString& extension);
