#include "views/magnifierimage.h"

QImage magnifiedImage(const QImage &capture, QSize size, const pigmora::CaptureGeometry &geometry,
                      pigmora::Crosshair marker, int zoomIndex)
{
    const QImage source = capture.convertToFormat(QImage::Format_RGB32);
    QImage magnified(size, QImage::Format_RGB32);
    const pigmora::PixelRows target{reinterpret_cast<std::uint32_t *>(magnified.bits()), magnified.width(),
                                    magnified.height(), static_cast<int>(magnified.bytesPerLine() / 4)};
    pigmora::stretchNearest({reinterpret_cast<const std::uint32_t *>(source.constBits()), source.width(),
                             source.height(), static_cast<int>(source.bytesPerLine() / 4)},
                            target);
    for (const pigmora::MarkerLine &line : pigmora::markerLines(marker, geometry, zoomIndex))
        pigmora::invertLine(target, line);
    return magnified;
}
