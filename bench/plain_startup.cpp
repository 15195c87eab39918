// The plain side of the start-up rows: a minimal Qt program that opens the shop's database file and
// shows one window with the login box's two labels; Enter there shows a main window with a menu bar
// over the whole screen, as the login does, and Enter again the customer screen as a plain program
// shows it. Built twice from this one object: alone (the floor), and loading every library the
// program is made of (the plain side), for the program loads them all before its first window.
//   plain_startup <data folder> <first customer> <columns of each customer grid, comma-separated>...
#include "support/MinimalCustomerScreen.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

#include <sqlite3.h>

#include <memory>

namespace {

class FirstWindow : public QWidget {
public:
    FirstWindow(sqlite3* db, const QList<QStringList>& columns, const QString& gono)
        : db_(db), columns_(columns), gono_(gono)
    {
        setWindowTitle("plain start-up");
        resize(372, 249);
        // The first text painted loads the Hangul font, as the program's first window does.
        (new QLabel(QStringLiteral("사 용 자"), this))->setGeometry(60, 100, 70, 22);
        (new QLabel(QStringLiteral("비밀번호"), this))->setGeometry(60, 135, 70, 22);
        // Enter goes on whichever of the program's windows the keyboard is in.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Return)
            return false;
        if (!main_) {
            main_ = std::make_unique<QMainWindow>();
            for (const char* title : {"관    리", "기초항목", "자료관리", "도움말"})
                main_->menuBar()->addMenu(QString::fromUtf8(title));
            main_->statusBar()->showMessage(QStringLiteral("데이터 경로"));
            main_->setGeometry(screen()->availableGeometry());
            main_->showMaximized();
            main_->activateWindow();
            hide();
        } else if (!screen_) {
            screen_ = std::make_unique<MinimalCustomerScreen>(db_, columns_, gono_);
            screen_->setWindowTitle("고객관리");
            screen_->show();
        }
        return true;
    }

private:
    sqlite3* db_;
    QList<QStringList> columns_;
    QString gono_;
    std::unique_ptr<QMainWindow> main_;
    std::unique_ptr<MinimalCustomerScreen> screen_;
};

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 8)
        return 2;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QDir(args[1]).filePath("Beauty.sqlite").toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr)
        != SQLITE_OK)
        return 1;
    QList<QStringList> columns;
    for (int i = 3; i < 8; ++i)
        columns << args[i].split(',');
    FirstWindow window(db, columns, args[2]);
    window.show();
    window.activateWindow();
    const int result = QApplication::exec();
    sqlite3_close_v2(db);
    return result;
}
