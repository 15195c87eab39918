#pragma once
#include <QColor>
#include <QLabel>

// The text a link label opens: its trimmed address, or its trimmed caption when the address is empty.
QString UrlLabelTarget(const QString& url, const QString& caption);

// A label that looks like a link and opens its address when clicked.
class TmUrlLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString URL READ URL WRITE SetURL)
    Q_PROPERTY(QColor ActiveColor MEMBER ActiveColor)
public:
    explicit TmUrlLabel(QWidget* parent = nullptr);

    QString URL() const { return url_; }
    // A label whose caption is still its object name takes the address as its caption too.
    void SetURL(const QString& url);

    QColor ActiveColor = QColor(0x80, 0x00, 0x80);

    QColor FontColor() const;
    void SetFontColor(const QColor& color);

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString url_;
    QColor savedColor_;
};
