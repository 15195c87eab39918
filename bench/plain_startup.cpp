// The plain side of the start-up rows: a minimal Qt program that opens the shop's database file and
// shows one window with the login box's two labels; Enter there shows a main window with a menu bar
// over the whole screen, as the login does, and Enter again the customer screen as a plain program
// shows it. Built twice from this one object: alone (the floor), and loading every library the
// program is made of (the plain side), for the program loads them all before its first window.
// The plain side, given "--before-login", first does what the program must do before its login box:
// a splash picture painted at once, every table's columns, indexes and first row read, and the main
// window made (hidden) with its menus and status bar.
//   plain_startup [--before-login] <data folder> <first customer> <columns of each customer grid, comma-separated>...
#include "support/MinimalCustomerScreen.h"
#include "support/Plain.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>

#include <sqlite3.h>

#include <memory>

namespace {

// A splash window of the program's size, its picture a caption in the Hangul font, painted at once.
std::unique_ptr<QLabel> ShowSplash()
{
    QPixmap picture(375, 250);
    picture.fill(QColor(240, 214, 226));
    {
        QPainter painter(&picture);
        painter.setFont(QFont(QString(), 36, QFont::Bold));
        painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("고객관리"));
    }
    auto splash = std::make_unique<QLabel>(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->setPixmap(picture);
    splash->setFixedSize(picture.size());
    splash->show();
    splash->repaint();
    QApplication::processEvents();
    return splash;
}

// Every table's columns and indexes, then each table's first row.
void ReadEveryTable(sqlite3* db)
{
    PlainStatement(db, "SELECT m.name, c.name, c.type, c.pk FROM sqlite_master m, pragma_table_info(m.name) c "
                       "WHERE m.type = 'table'").rows();
    PlainStatement(db, "SELECT m.name, l.name, l.\"unique\", x.name, x.\"desc\", x.coll FROM sqlite_master m, "
                       "pragma_index_list(m.name) l, pragma_index_xinfo(l.name) x WHERE m.type = 'table'").rows();
    for (const QVariantList& table : PlainStatement(db, "SELECT name FROM sqlite_master WHERE type = 'table'").rows())
        PlainStatement(db, QString("SELECT * FROM \"%1\" LIMIT 1").arg(table[0].toString().replace('"', "\"\""))).rows();
}

std::unique_ptr<QMainWindow> MainWindow()
{
    auto main = std::make_unique<QMainWindow>();
    for (const char* title : {"관    리", "기초항목", "자료관리", "도움말"})
        main->menuBar()->addMenu(QString::fromUtf8(title));
    main->statusBar()->showMessage(QStringLiteral("데이터 경로"));
    return main;
}

class FirstWindow : public QWidget {
public:
    FirstWindow(sqlite3* db, const QList<QStringList>& columns, const QString& gono,
                std::unique_ptr<QMainWindow> main)
        : db_(db), columns_(columns), gono_(gono), main_(std::move(main))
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
        if (!main_ || !main_->isVisible()) {
            if (!main_)
                main_ = MainWindow();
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
    QStringList args = QApplication::arguments();
    const bool beforeLogin = args.size() > 1 && args[1] == "--before-login";
    if (beforeLogin)
        args.removeAt(1);
    if (args.size() < 8)
        return 2;
    std::unique_ptr<QLabel> splash;
    if (beforeLogin)
        splash = ShowSplash();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QDir(args[1]).filePath("Beauty.sqlite").toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr)
        != SQLITE_OK)
        return 1;
    std::unique_ptr<QMainWindow> main;
    if (beforeLogin) {
        ReadEveryTable(db);
        main = MainWindow();
        splash.reset();
    }
    QList<QStringList> columns;
    for (int i = 3; i < 8; ++i)
        columns << args[i].split(',');
    FirstWindow window(db, columns, args[2], std::move(main));
    window.show();
    window.activateWindow();
    const int result = QApplication::exec();
    sqlite3_close_v2(db);
    return result;
}
