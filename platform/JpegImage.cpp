/*
 * Turns JPEG bytes in memory into an RGB image. DecodeJpeg installs an error handler and a jump
 * target before it creates the decompressor, because libjpeg's default handler would end the
 * program. Decode then reads the header and fills the image row by row; a fatal error jumps back
 * to DecodeJpeg, which destroys the decompressor and returns a null image.
 */
#include "JpegImage.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// Manager must stay the first member: libjpeg hands back its address, which OnJpegError casts to
// the whole struct.
struct TJpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

[[noreturn]] void OnJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<TJpegError*>(info->err)->Jump, 1);
}

// Everything that setjmp can jump over stays outside this function's
// automatic objects with destructors.
bool Decode(jpeg_decompress_struct& info, const QByteArray& bytes, QImage& image)
{
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    // Set after the header is read, since that call chooses the default output colors, and before
    // decompression starts.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB888);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

QImage DecodeJpeg(const QByteArray& bytes)
{
    jpeg_decompress_struct info{};
    TJpegError error{};
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = OnJpegError;
    QImage image;
    if (setjmp(error.Jump) != 0) {
        jpeg_destroy_decompress(&info);
        return QImage();
    }
    jpeg_create_decompress(&info);
    const bool decoded = Decode(info, bytes, image);
    jpeg_destroy_decompress(&info);
    return decoded ? image : QImage();
}
