#pragma once
#include "devices/CaptureSelection.h"

#include <QDialog>
#include <QImage>

class FrameSource;
class QLabel;
class QLineEdit;
class QPushButton;

// The grabbed still stretched into its box, with the rectangle being dragged over it.
class CaptureStill : public QWidget {
    Q_OBJECT
public:
    explicit CaptureStill(QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }
    CaptureSelection Selection;

signals:
    void SelectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
};

// "사진 넣기": the current customer's photo from the live picture of a capture device: grab a still,
// drag a rectangle over it and save its inside as the customer's photo.
class TFrmCapture : public QDialog {
    Q_OBJECT
public:
    // The source is connected (or not) by the opener; the form disconnects it when it is destroyed,
    // remembering the device in use.
    explicit TFrmCapture(FrameSource& source, QWidget* parent = nullptr);
    ~TFrmCapture() override;

    void btnCaptureClick();  // "화면 캡쳐"
    void btnSaveClick();     // "저장"
    void btnCancelClick();   // "취소"

    QLabel* tsCap321;        // the live picture
    CaptureStill* Image1;
    QPushButton *btnCapture, *btnCancel, *btnSave;
    QLineEdit *Edit1, *Edit2;

private:
    void showFrame(const QImage& frame);
    void connectedChanged(bool connected);
    void chooseDriver(int driver);
    void chooseFormat(const QString& format);
    void liveMenu(const QPoint& at);

    FrameSource& source_;
};

// Connects the device (-1: the first) in the picture format last chosen, where the device offers it;
// false when there is no device to start.
bool ConnectCapture(FrameSource& source, int driver);

// The customer screen's entry: connects the remembered device, shows the form.
void ShowCapture(QWidget* owner, int driver);
