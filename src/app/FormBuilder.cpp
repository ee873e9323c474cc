#include "app/FormBuilder.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTabWidget>
#include <QTextDocument>

#include <vector>

namespace {

// Fills the area of one colour connected to the start point.
void floodFill(QImage &img, QPoint start, QRgb to)
{
    const QRgb from = img.pixel(start);
    if (from == to)
        return;
    std::vector<QPoint> stack {start};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        if (!img.rect().contains(p) || img.pixel(p) != from)
            continue;
        img.setPixel(p, to);
        stack.push_back({p.x() + 1, p.y()});
        stack.push_back({p.x() - 1, p.y()});
        stack.push_back({p.x(), p.y() + 1});
        stack.push_back({p.x(), p.y() - 1});
    }
}

} // namespace

QString AsCaption(const QString &text)
{
    QString caption = text;
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString CaptionText(const QString &caption)
{
    QString text = caption;
    return text.replace(QLatin1String("&&"), QLatin1String("&"));
}

void SetCaption(QAbstractButton *button, const QString &text)
{
    button->setText(AsCaption(text));
}

void SetCaption(QAction *action, const QString &text)
{
    action->setText(AsCaption(text));
}

void SetCaption(QGroupBox *box, const QString &text)
{
    box->setTitle(AsCaption(text));
}

void SetCaption(QLabel *label, const QString &text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

void SetTabCaption(QTabWidget *notebook, int index, const QString &text)
{
    notebook->setTabText(index, AsCaption(text));
}

QString AsHint(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void SetHint(QWidget *widget, const QString &text)
{
    widget->setToolTip(AsHint(text));
}

void SetHint(QAction *action, const QString &text)
{
    action->setToolTip(AsHint(text));
}

void ShowLabelsAsWritten(QWidget *form)
{
    for (QLabel *label : form->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
}

QPixmap MagnifierPicture(const QColor &background)
{
    QImage img(60, 60, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        // Hard edges, so the white surround stays one colour for the fill.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(40, 40, 40), 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(38, 38, 55, 55);
        p.setPen(QPen(QColor(90, 90, 90), 4));
        p.setBrush(QColor(200, 228, 245));
        p.drawEllipse(QPoint(24, 24), 17, 17);
        p.setPen(QPen(Qt::white, 3));
        p.drawArc(QRect(13, 13, 16, 16), 90 * 16, 70 * 16);
    }
    // The lower left corner is the start of the fill.
    floodFill(img, QPoint(0, 59), background.rgba());
    return QPixmap::fromImage(img);
}

QPixmap ProductPicture(const QSize &size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(51, 96, 113));
    sky.setColorAt(1, QColor(173, 216, 230));
    p.fillRect(pm.rect(), sky);
    // A stack of folders under a large lens.
    for (int i = 0; i < 4; ++i) {
        const QRect folder(30 + i * 18, 150 - i * 22, 150, 90);
        p.setPen(QPen(QColor(120, 90, 20), 2));
        p.setBrush(QColor(240, 200 - i * 15, 90));
        p.drawRoundedRect(folder, 6, 6);
    }
    p.setPen(QPen(QColor(30, 30, 30), 14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(235, 175, 300, 250);
    p.setPen(QPen(QColor(60, 60, 60), 8));
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawEllipse(QPoint(195, 130), 60, 60);
    return pm;
}
