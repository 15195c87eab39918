/*
 * Lets the user grab a still from a camera, mark a region of it and save that region as the
 * current customer's photo. The FrameSource feeds the live label and reports connection changes;
 * the capture button copies its latest frame into CaptureStill, whose Selection object turns mouse
 * drags into a rectangle, given both the box size and the picture size. Saving crops the picture
 * to that rectangle, writes a JPEG under the photo folder and records the file name in the
 * customer row. The driver index and the format live in one section of the PC's settings file, and
 * ConnectCapture restores the format.
 */
#include "devices/uCapture.h"

#include "common/ClosingSettings.h"
#include "common/ReadOnlyBox.h"
#include "data/PhotoFiles.h"
#include "data/uDm.h"
#include "devices/FrameSource.h"
#include "platform/Dialogs.h"
#include "platform/DiskFiles.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/db/Table.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr QSize LiveSize(320, 240), StillSize(318, 238);
const QString NoCamera = QStringLiteral("연결된 화상 카메라가 없습니다.");

// Kept beside the driver's index ("0") in the same section.
const QString DriverSection = QStringLiteral("CAMDRV"), FormatKey = QStringLiteral("Format");

}

CaptureStill::CaptureStill(QWidget* parent) : QWidget(parent)
{
    setFixedSize(StillSize);
    setCursor(Qt::CrossCursor);
}

void CaptureStill::SetPicture(const QImage& picture)
{
    // A new picture drops the old selection and hands Selection both sizes; the signal resets the
    // size fields.
    picture_ = picture;
    Selection.Clear();
    Selection.SetGeometry(size(), picture_.size());
    update();
    emit SelectionChanged();
}

void CaptureStill::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Selection needs the box size again after a resize to relate box and picture.
    Selection.SetGeometry(size(), picture_.size());
}

void CaptureStill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (picture_.isNull())
        return;
    p.drawImage(rect(), picture_);
    if (!Selection.SelectionShown)
        return;
    const QRect o = Selection.Outline();
    // XOR drawing keeps the outline visible over light and dark pixels alike.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(Qt::white);
    // ToBox turns the outline's corners into box coordinates before drawing.
    p.drawRect(QRect(Selection.ToBox(o.topLeft()), Selection.ToBox(o.bottomRight())));
}

void CaptureStill::mousePressEvent(QMouseEvent* event)
{
    // A drag starts only on a captured picture with the left button; moves and releases do nothing
    // unless a drag is under way.
    if (picture_.isNull() || event->button() != Qt::LeftButton)
        return;
    Selection.MouseDown(event->position().toPoint());
    update();
}

void CaptureStill::mouseMoveEvent(QMouseEvent* event)
{
    if (!Selection.Dragging)
        return;
    Selection.MouseMove(event->position().toPoint());
    update();
}

void CaptureStill::mouseReleaseEvent(QMouseEvent* event)
{
    if (!Selection.Dragging || event->button() != Qt::LeftButton)
        return;
    Selection.MouseUp();
    update();
    // The size fields update only when a drag ends, while the outline repaints on each move.
    emit SelectionChanged();
}

TFrmCapture::TFrmCapture(FrameSource& source, QWidget* parent) : QDialog(parent), source_(source)
{
    setWindowTitle("사진 넣기");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    auto* layout = new QGridLayout(this);

    tsCap321 = new QLabel(this);
    tsCap321->setFixedSize(LiveSize);
    tsCap321->setAlignment(Qt::AlignCenter);
    tsCap321->setStyleSheet("background: black; color: white;");
    tsCap321->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tsCap321, &QWidget::customContextMenuRequested, this, &TFrmCapture::liveMenu);
    layout->addWidget(tsCap321, 0, 0);

    Image1 = new CaptureStill(this);
    layout->addWidget(Image1, 0, 1, Qt::AlignCenter);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel("사진 크기", this));
    Edit1 = new QLineEdit("0", this);
    Edit2 = new QLineEdit("0", this);
    // The size fields show the selection and take no input.
    for (QLineEdit* e : {Edit1, Edit2})
        MakeReadOnly(e);
    Edit1->setMaximumWidth(50);
    Edit2->setMaximumWidth(50);
    bottom->addWidget(Edit1);
    bottom->addWidget(new QLabel("X", this));
    bottom->addWidget(Edit2);
    bottom->addWidget(new QLabel("픽셀", this));
    bottom->addWidget(new QLabel("저장할 영역을 마우스로 지정하고 저장하세요.", this), 1);
    btnCapture = new QPushButton("화면 캡쳐", this);
    btnCancel = new QPushButton("취소", this);
    btnSave = new QPushButton("저장", this);
    for (QPushButton* b : {btnCapture, btnCancel, btnSave}) {
        // No button is default, so Enter in the dialog presses none of them.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    layout->addLayout(bottom, 1, 0, 1, 2);
    // Save stays off until a still has been captured.
    btnSave->setEnabled(false);

    connect(btnCapture, &QPushButton::clicked, this, &TFrmCapture::btnCaptureClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmCapture::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmCapture::btnCancelClick);
    connect(Image1, &CaptureStill::SelectionChanged, this, [this] {
        const QSize size = Image1->Selection.ShownSize();
        Edit1->setText(QString::number(size.width()));
        Edit2->setText(QString::number(size.height()));
    });
    connect(&source_, &FrameSource::FrameChanged, this, &TFrmCapture::showFrame);
    connect(&source_, &FrameSource::ConnectedChanged, this, &TFrmCapture::connectedChanged);
    // This first call sets the button and the message for a source that failed or never connected.
    connectedChanged(source_.Connected());
}

TFrmCapture::~TFrmCapture()
{
    // Settings are saved and the device released only for a connected source.
    if (!source_.Connected())
        return;
    SaveClosingSettings([this] { IniFile(PcSettingsFile()).WriteInteger(DriverSection, "0", source_.Driver()); });
    // Signals are cut first, so the disconnect's ConnectedChanged does not reach this form while
    // it is being destroyed.
    disconnect(&source_, nullptr, this, nullptr);
    source_.Disconnect();
}

void TFrmCapture::showFrame(const QImage& frame)
{
    // Frames are stretched to 320×240, ignoring their aspect ratio.
    tsCap321->setPixmap(QPixmap::fromImage(frame.scaled(LiveSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void TFrmCapture::connectedChanged(bool connected)
{
    // A grab needs a running device.
    btnCapture->setEnabled(connected);
    if (!connected) {
        tsCap321->setPixmap(QPixmap());
        // The message tells an empty device list apart from a device that is not running.
        tsCap321->setText(source_.Devices().isEmpty() ? NoCamera : QString("화상 카메라가 연결되지 않았습니다."));
    }
}

void TFrmCapture::chooseDriver(int driver)
{
    // A failed connect shows the not-connected state at once.
    if (!ConnectCapture(source_, driver))
        connectedChanged(false);
}

void TFrmCapture::chooseFormat(const QString& format)
{
    // The format is stored only when the source accepts it.
    if (source_.SetFormat(format))
        IniFile(PcSettingsFile()).WriteString(DriverSection, FormatKey, format);
}

void TFrmCapture::liveMenu(const QPoint& at)
{
    QMenu menu(this);
    connect(menu.addAction("화상 카메라 연결.."), &QAction::triggered, this,
            [this] { chooseDriver(source_.Driver()); });
    // The capture pack's own driver dialogs have no counterpart here.
    menu.addAction("드라이버 설정")->setEnabled(false);
    QMenu* formats = menu.addMenu("크기 및 형식");
    const QStringList offered = source_.Formats();
    for (const QString& format : offered) {
        QAction* a = formats->addAction(format);
        a->setCheckable(true);
        a->setChecked(format == source_.Format());
        connect(a, &QAction::triggered, this, [this, format] { chooseFormat(format); });
    }
    formats->setEnabled(!offered.isEmpty());
    // Entries with no counterpart here are shown disabled.
    for (const char* caption : {"Display...", "압축...", "Source..."})
        menu.addAction(caption)->setEnabled(false);
    QMenu* drivers = menu.addMenu("드라이버 선택 ...");
    const QStringList devices = source_.Devices();
    for (int i = 0; i < devices.size(); ++i) {
        QAction* a = drivers->addAction(devices[i]);
        a->setCheckable(true);
        // Drivers are known by their position in the device list, the same index kept in the
        // settings file.
        a->setChecked(i == source_.Driver());
        connect(a, &QAction::triggered, this, [this, i] { chooseDriver(i); });
    }
    drivers->setEnabled(!devices.isEmpty());
    menu.exec(tsCap321->mapToGlobal(at));
}

void TFrmCapture::btnCaptureClick()
{
    if (!source_.Connected())
        return;
    // The still is the source's latest frame; a null image means none has arrived yet.
    const QImage still = source_.Frame();
    if (still.isNull()) {
        Dialogs::ShowMessage("카메라의 화면을 아직 받지 못했습니다. 잠시 후 다시 하세요.");
        return;
    }
    Image1->SetPicture(still);
    btnSave->setEnabled(true);
}

void TFrmCapture::btnSaveClick()
{
    // Inside is the selection in picture coordinates, as the crop below uses it; an empty one
    // saves nothing.
    const QRect inside = Image1->Selection.Inside();
    if (inside.isEmpty())
        return;
    db::Table& customer = *Dm->DbGomast;
    const QString gono = customer.IsEmpty() ? QString() : customer.FieldByName("Gono").AsString();
    const QString name = PhotoFileName(gono);
    if (name.isEmpty()) {
        Dialogs::Error(QString("고객번호 '%1'(으)로는 사진 파일을 만들 수 없습니다.").arg(gono));
        return;
    }
    if (!disk::MakeFolder(QDir(ImagesPath).absolutePath())) {
        Dialogs::Error("사진 폴더를 만들 수 없습니다.");
        return;
    }
    // The crop is saved as JPEG before the row changes; only the file name, not the full path,
    // goes into Imgpath.
    if (!Image1->Picture().copy(inside).save(PhotoPath(name), "JPEG")) {
        Dialogs::Error("사진을 저장할 수 없습니다.");
        return;
    }
    // Guarded reports whether edit and post ran without error; an edit left open is cancelled and
    // the dialog stays up.
    const bool posted = Dialogs::Guarded([&] {
        customer.Edit();
        customer.FieldByName("Imgpath").SetAsString(name);
        customer.Post();
    });
    if (!posted) {
        if (customer.State() == db::DataSetState::Edit)
            customer.Cancel();
        return;
    }
    accept();
}

void TFrmCapture::btnCancelClick() { reject(); }

bool ConnectCapture(FrameSource& source, int driver)
{
    if (!source.Connect(driver))
        return false;
    const QString format = IniFile(PcSettingsFile()).ReadString(DriverSection, FormatKey, {});
    // Only a saved format the device still offers is applied; otherwise the device keeps its
    // current one.
    if (source.Formats().contains(format))
        source.SetFormat(format);
    return true;
}

void ShowCapture(QWidget* owner, int driver)
{
    // The source lives on the stack for the modal dialog's run and is destroyed after the form,
    // whose destructor disconnects it if it is connected.
    CameraFrameSource source;
    // A device that does not start leaves the form to say so.
    ConnectCapture(source, driver);
    TFrmCapture form(source, owner);
    form.exec();
}
