#pragma once

#include <QByteArray>
#include <QImage>

// Decodes a JPEG file's bytes with libjpeg; a null image when they are no
// JPEG.
QImage DecodeJpeg(const QByteArray& bytes);
