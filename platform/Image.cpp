/*
 * Keeps one picture and paints it smoothly scaled to the control's whole rectangle; a null picture
 * paints nothing.
 */
#include "Image.h"

#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(QImage picture)
{
    FPicture = std::move(picture);
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!FPicture.isNull())
        painter.drawImage(rect(), FPicture);
}
