#include "devices/FrameSource.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

CameraFrameSource::CameraFrameSource(QObject* parent)
    : FrameSource(parent), session_(std::make_unique<QMediaCaptureSession>()), sink_(new QVideoSink(this))
{
    session_->setVideoSink(sink_);
    connect(sink_, &QVideoSink::videoFrameChanged, this, &CameraFrameSource::frameArrived);
}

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
    driver_ = driver >= 0 && driver < devices.size() ? driver : 0;
    camera_ = std::make_unique<QCamera>(devices[driver_]);
    connect(camera_.get(), &QCamera::activeChanged, this, &FrameSource::ConnectedChanged);
    session_->setCamera(camera_.get());
    camera_->start();
    return true;
}

void CameraFrameSource::Disconnect()
{
    if (!camera_)
        return;
    camera_->stop();
    session_->setCamera(nullptr);
    camera_.reset();
    emit ConnectedChanged(false);
}

bool CameraFrameSource::Connected() const { return camera_ && camera_->isActive(); }

void CameraFrameSource::frameArrived(const QVideoFrame& frame)
{
    frame_ = frame.toImage();
    emit FrameChanged(frame_);
}
