// Stand-ins for JUCE's PNG and JPEG codecs in the Windows console host, compiled inside JUCE's
// graphics module in their place: the codec libraries are not available for the cross build, and a
// console host that renders audio decodes and writes no images. Every image is refused.

namespace juce {

PNGImageFormat::PNGImageFormat() { }
PNGImageFormat::~PNGImageFormat() { }
String PNGImageFormat::getFormatName()
{
    return "PNG";
}
bool PNGImageFormat::usesFileExtension(const File& f)
{
    return f.hasFileExtension("png");
}
bool PNGImageFormat::canUnderstand(InputStream&)
{
    return false;
}
Image PNGImageFormat::decodeImage(InputStream&)
{
    return {};
}
bool PNGImageFormat::writeImageToStream(const Image&, OutputStream&)
{
    return false;
}

JPEGImageFormat::JPEGImageFormat()
    : quality(-1.0f)
{
}
JPEGImageFormat::~JPEGImageFormat() { }
void JPEGImageFormat::setQuality(float newQuality)
{
    quality = newQuality;
}
String JPEGImageFormat::getFormatName()
{
    return "JPEG";
}
bool JPEGImageFormat::usesFileExtension(const File& f)
{
    return f.hasFileExtension("jpeg;jpg");
}
bool JPEGImageFormat::canUnderstand(InputStream&)
{
    return false;
}
Image JPEGImageFormat::decodeImage(InputStream&)
{
    return {};
}
bool JPEGImageFormat::writeImageToStream(const Image&, OutputStream&)
{
    return false;
}

} // namespace juce
