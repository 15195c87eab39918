/*
 * Shows the system's cameras as a FrameSource. The capture session sends the running camera's
 * frames to the video sink, and frameArrived turns each frame into the QImage that Frame() returns
 * and FrameChanged carries. Connect replaces any running camera with the chosen one, and
 * Disconnect takes it out of the session. Formats and SetFormat only work while a camera exists.
 */
#include "devices/FrameSource.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

namespace {

// The name leaves out the frame rate, so formats that differ only in rate share one name: Formats
// lists it once and SetFormat chooses among them.
QString FormatName(const QCameraFormat& format)
{
    return QString("%1x%2 %3")
        .arg(format.resolution().width())
        .arg(format.resolution().height())
        .arg(QVideoFrameFormat::pixelFormatToString(format.pixelFormat()));
}

}

CameraFrameSource::CameraFrameSource(QObject* parent)
    : FrameSource(parent), session_(std::make_unique<QMediaCaptureSession>()), sink_(new QVideoSink(this))
{
    session_->setVideoSink(sink_);
    // Each frame the sink receives is converted at once, and frame_ keeps the latest one.
    connect(sink_, &QVideoSink::videoFrameChanged, this, &CameraFrameSource::frameArrived);
}

// Disconnect stops the camera and takes it out of the session before the session and sink are
// destroyed with this object.
CameraFrameSource::~CameraFrameSource() { Disconnect(); }

QStringList CameraFrameSource::Devices() const
{
    QStringList names;
    for (const QCameraDevice& device : QMediaDevices::videoInputs())
        names << device.description();
    return names;
}

bool CameraFrameSource::Connect(int driver)
{
    Disconnect();
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    if (devices.isEmpty())
        return false;
    // An index outside the list falls back to the first device; for example, 5 with two cameras
    // gives device 0.
    driver_ = driver >= 0 && driver < devices.size() ? driver : 0;
    camera_ = std::make_unique<QCamera>(devices[driver_]);
    // Connected() is true only once the camera is active, so ConnectedChanged follows the camera's
    // own activeChanged instead of firing on start().
    connect(camera_.get(), &QCamera::activeChanged, this, &FrameSource::ConnectedChanged);
    session_->setCamera(camera_.get());
    camera_->start();
    return true;
}

void CameraFrameSource::Disconnect()
{
    // The chosen format is forgotten even when no camera runs.
    format_.clear();
    if (!camera_)
        return;
    camera_->stop();
    session_->setCamera(nullptr);
    camera_.reset();
    // Emitted only when a camera was actually torn down.
    emit ConnectedChanged(false);
}

bool CameraFrameSource::Connected() const { return camera_ && camera_->isActive(); }

void CameraFrameSource::frameArrived(const QVideoFrame& frame)
{
    frame_ = frame.toImage();
    emit FrameChanged(frame_);
}

QStringList CameraFrameSource::Formats() const
{
    QStringList names;
    if (camera_)
        for (const QCameraFormat& format : camera_->cameraDevice().videoFormats())
            if (const QString name = FormatName(format); !names.contains(name))
                names << name;
    return names;
}

bool CameraFrameSource::SetFormat(const QString& name)
{
    if (!camera_)
        return false;
    // A size and pixel format may come at several frame rates: the fastest is taken.
    QCameraFormat chosen;
    for (const QCameraFormat& format : camera_->cameraDevice().videoFormats())
        if (FormatName(format) == name && (chosen.isNull() || format.maxFrameRate() > chosen.maxFrameRate()))
            chosen = format;
    if (chosen.isNull())
        return false;
    camera_->setCameraFormat(chosen);
    format_ = name;
    return true;
}
