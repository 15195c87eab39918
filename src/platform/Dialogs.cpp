/*
 * Routes every message box, input prompt and file dialog through a single Handler. That is the one
 * installed by SetHandler, or otherwise a static BoxHandler that shows Qt dialogs parented to the
 * active window. Message boxes carry the title set by SetTitle, or the application name until one
 * is set. The free functions only fix the Kind and Buttons and forward to handler(). ErrorText
 * turns an exception into a Korean text for the user, and writes the exception's own text to the
 * log when it differs from what is shown.
 */
#include "platform/Dialogs.h"

#include "platform/db/DbError.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <new>
#include <stdexcept>

namespace Dialogs {
namespace {

QString& TitleText()
{
    static QString title;
    return title;
}

QString Title() { return TitleText().isEmpty() ? QApplication::applicationName() : TitleText(); }

class BoxHandler : public Handler {
public:
    Answer Message(const QString& text, Kind kind, Buttons buttons) override
    {
        // This array is indexed by Kind's order (Information, Warning, Error, Confirmation), so
        // reordering Kind changes which icon each kind gets.
        static constexpr QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Warning,
                                                     QMessageBox::Critical, QMessageBox::Question};
        QMessageBox box(icons[static_cast<int>(kind)], Title(),
                        DisplayText(text), QMessageBox::NoButton, QApplication::activeWindow());
        // Each button stores its Answer in a dynamic property, so the clicked button maps straight
        // back to an Answer.
        auto add = [&](const char* caption, QMessageBox::ButtonRole role, Answer answer) {
            QPushButton* b = box.addButton(QString::fromUtf8(caption), role);
            b->setProperty("answer", static_cast<int>(answer));
            return b;
        };
        switch (buttons) {
        case Buttons::Ok:
            box.setDefaultButton(add("확인", QMessageBox::AcceptRole, Answer::Ok));
            break;
        case Buttons::OkCancel:
            box.setDefaultButton(add("확인", QMessageBox::AcceptRole, Answer::Ok));
            add("취소", QMessageBox::RejectRole, Answer::Cancel);
            break;
        case Buttons::YesNo:
            box.setDefaultButton(add("예", QMessageBox::YesRole, Answer::Yes));
            add("아니오", QMessageBox::NoRole, Answer::No);
            break;
        case Buttons::YesNoCancel:
            box.setDefaultButton(add("예", QMessageBox::YesRole, Answer::Yes));
            add("아니오", QMessageBox::NoRole, Answer::No);
            add("취소", QMessageBox::RejectRole, Answer::Cancel);
            break;
        }
        // When no button is recorded as clicked, the box answers Ok for an Ok box, No for Yes/No,
        // and Cancel for the rest.
        box.exec();
        if (QAbstractButton* clicked = box.clickedButton())
            return static_cast<Answer>(clicked->property("answer").toInt());
        return buttons == Buttons::Ok ? Answer::Ok : buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }

    bool Input(const QString& caption, const QString& prompt, QString& value, bool password) override
    {
        QInputDialog dlg(QApplication::activeWindow());
        // Input uses the caption it is given, not Title().
        dlg.setWindowTitle(caption);
        dlg.setLabelText(DisplayText(prompt));
        dlg.setTextValue(value);
        dlg.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
        dlg.setOkButtonText(QString::fromUtf8("확인"));
        dlg.setCancelButtonText(QString::fromUtf8("취소"));
        // On cancel, value keeps its default unchanged.
        if (dlg.exec() != QDialog::Accepted)
            return false;
        value = dlg.textValue();
        return true;
    }

    QString FileName(FileChoice choice, const QString& caption, const QString& folder, const QString& filter) override
    {
        QWidget* parent = QApplication::activeWindow();
        switch (choice) {
        case FileChoice::Open:
            return QFileDialog::getOpenFileName(parent, caption, folder, filter);
        case FileChoice::Save:
            return QFileDialog::getSaveFileName(parent, caption, folder, filter);
        case FileChoice::Folder:
            // The folder dialog ignores filter.
            return QFileDialog::getExistingDirectory(parent, caption, folder);
        }
        return {};
    }
};

// Not owned: the installed handler must outlive its use until SetHandler(nullptr) restores the
// boxes.
Handler* installed = nullptr;

Handler& handler()
{
    static BoxHandler boxes;
    return installed ? *installed : boxes;
}

} // namespace

void SetHandler(Handler* h) { installed = h; }

void SetTitle(const QString& title) { TitleText() = title; }

QString DisplayText(const QString& text)
{
    QString t = text;
    // "\r\n" is replaced before lone '\r'. In the other order, "a\r\nb" would become "a\n\nb"
    // instead of "a\nb".
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    return t;
}

void ShowMessage(const QString& text) { handler().Message(text, Kind::Information, Buttons::Ok); }
void Information(const QString& text) { handler().Message(text, Kind::Information, Buttons::Ok); }
void Warning(const QString& text) { handler().Message(text, Kind::Warning, Buttons::Ok); }
void Error(const QString& text) { handler().Message(text, Kind::Error, Buttons::Ok); }

Answer MessageDlg(const QString& text, Kind kind, Buttons buttons)
{
    return handler().Message(text, kind, buttons);
}

bool Confirm(const QString& text)
{
    return handler().Message(text, Kind::Confirmation, Buttons::YesNo) == Answer::Yes;
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool password)
{
    return handler().Input(caption, prompt, value, password);
}

QString GetOpenFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return handler().FileName(FileChoice::Open, caption, folder, filter);
}

QString GetSaveFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return handler().FileName(FileChoice::Save, caption, folder, filter);
}

QString GetExistingDirectory(const QString& caption, const QString& folder)
{
    return handler().FileName(FileChoice::Folder, caption, folder, {});
}

QString ErrorText(const std::exception& error)
{
    QString text;
    // DbError is checked first, since its own text for the shop is preferred over what().
    if (const auto* db = dynamic_cast<const db::DbError*>(&error))
        text = db->ShopText();
    else if (dynamic_cast<const std::bad_alloc*>(&error))
        text = QString::fromUtf8("메모리가 부족합니다. 다른 프로그램을 닫고 다시 해 보세요.");
    else if (dynamic_cast<const std::runtime_error*>(&error))
        text = QString::fromUtf8(error.what());  // our own errors carry Korean texts in UTF-8
    else
        text = QString::fromUtf8("처리하지 못한 오류가 생겼습니다.");
    // What the shop is not shown (the engine's words, the statement, a library's text) is kept in the log.
    if (text != QString::fromUtf8(error.what()))
        qWarning("%s", error.what());
    return text;
}

void ShowError(const std::exception& error) { Error(ErrorText(error)); }

// After DisplayText, "\r\r" becomes a blank line between prefix and error.
void ShowError(const QString& prefix, const std::exception& error) { Error(prefix + "\r\r" + ErrorText(error)); }

void Maximize(QWidget& window)
{
    // The geometry is set first so the window fills the screen's free area even where no window
    // manager acts on the maximised flag.
    if (const QScreen* screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

} // namespace Dialogs
