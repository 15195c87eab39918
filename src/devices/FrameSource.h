#pragma once
#include <QImage>
#include <QObject>
#include <QStringList>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

// Where the photo form's pictures come from: a video-capture device, or a test's frames.
class FrameSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The devices by name; a device is chosen by its index in this list.
    virtual QStringList Devices() const = 0;
    // Starts the device (an index out of the list: the first); false when there is none to start.
    virtual bool Connect(int driver) = 0;
    virtual void Disconnect() = 0;
    virtual bool Connected() const = 0;
    // The index of the device in use, -1 for none.
    virtual int Driver() const = 0;
    // The latest frame, null before the first.
    virtual QImage Frame() const = 0;
    // The running device's picture formats by name (size and pixel format, such as "640x480 YUYV").
    virtual QStringList Formats() const = 0;
    // The format chosen on the running device, empty while it runs in its own default.
    virtual QString Format() const = 0;
    // Switches the running device to one of its formats; false for a name it does not offer.
    virtual bool SetFormat(const QString& format) = 0;

signals:
    void FrameChanged(const QImage& frame);
    void ConnectedChanged(bool connected);
};

// The system's cameras through Qt Multimedia.
class CameraFrameSource : public FrameSource {
    Q_OBJECT
public:
    explicit CameraFrameSource(QObject* parent = nullptr);
    ~CameraFrameSource() override;

    QStringList Devices() const override;
    bool Connect(int driver) override;
    void Disconnect() override;
    bool Connected() const override;
    int Driver() const override { return Connected() ? driver_ : -1; }
    QImage Frame() const override { return frame_; }
    QStringList Formats() const override;
    QString Format() const override { return format_; }
    bool SetFormat(const QString& format) override;

private:
    void frameArrived(const QVideoFrame& frame);

    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QCamera> camera_;
    QVideoSink* sink_;
    QImage frame_;
    int driver_ = -1;
    QString format_;
};
