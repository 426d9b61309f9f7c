/*
 * Reads a JPEG's markers up to its first frame header to learn its size, components, coding,
 * density, ICC profile and colour transform, and rewrites its leading JFIF header with a chosen
 * density. readJpegFacts walks the segments one length at a time and collects APP0, APP2 and APP14
 * data as it passes. pdfReadsJpegAsIs then judges those facts. withJfifDensity uses
 * endOfLeadingJfif to drop an existing JFIF header right after SOI before inserting its own.
 */
#include "engine/JpegData.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace folivo {

namespace {

int readUint16(const QByteArray& data, qsizetype at)
{
    // Big-endian; the caller keeps at + 1 inside the data.
    return (quint8(data[at]) << 8) | quint8(data[at + 1]);
}

void appendUint16(QByteArray& data, int value)
{
    data.append(char((value >> 8) & 0xff));
    data.append(char(value & 0xff));
}

bool isStartOfFrame(quint8 marker)
{
    // SOF0 to SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Offset just past the JFIF APP0 segment that follows SOI, or 2 when there is none.
qsizetype endOfLeadingJfif(const QByteArray& jpeg)
{
    // 11 bytes cover SOI, the APP0 marker, its length and the five identifier bytes.
    if (jpeg.size() >= 11 && quint8(jpeg[2]) == 0xff && quint8(jpeg[3]) == 0xe0 &&
        jpeg.mid(6, 5) == QByteArray("JFIF\0", 5)) {
        // The length counts its own two bytes but not the marker, so length 16 ends the segment at
        // offset 20.
        const qsizetype end = 4 + readUint16(jpeg, 4);
        // A length that runs past the data keeps the segment, copied after the new header.
        if (end <= jpeg.size())
            return end;
    }
    return 2;
}

} // namespace

std::optional<JpegFacts> readJpegFacts(const QByteArray& jpeg)
{
    if (jpeg.size() < 4 || quint8(jpeg[0]) != 0xff || quint8(jpeg[1]) != 0xd8)
        return std::nullopt;
    JpegFacts facts;
    bool jfif = false;
    int adobeTransform = -1;
    std::map<int, QByteArray> profilePieces;
    int profilePieceCount = 0;
    qsizetype at = 2;
    while (at + 4 <= jpeg.size()) {
        if (quint8(jpeg[at]) != 0xff)
            return std::nullopt;
        const quint8 marker = quint8(jpeg[at + 1]);
        if (marker == 0xff) { // fill byte
            ++at;
            continue;
        }
        // TEM and the restart markers carry no length field.
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) { // no length
            at += 2;
            continue;
        }
        if (marker == 0xd9 || marker == 0xda) // image ends or data starts before a frame
            return std::nullopt;
        const int length = readUint16(jpeg, at + 2);
        const qsizetype body = at + 4;
        // A length counts itself, so 2 is the least; the whole segment must lie inside the data.
        if (length < 2 || at + 2 + length > jpeg.size())
            return std::nullopt;
        if (marker == 0xe0 && length >= 16 && jpeg.mid(body, 5) == QByteArray("JFIF\0", 5)) {
            jfif = true;
            const int units = quint8(jpeg[body + 7]);
            const int x = readUint16(jpeg, body + 8);
            const int y = readUint16(jpeg, body + 10);
            // Units 1 are dots per inch and 2 dots per centimetre: 118 per cm gives lround(299.72)
            // = 300 dpi. Units 0 leave both densities at 0.
            if (units == 1) {
                facts.horizontalDensity = x;
                facts.verticalDensity = y;
            } else if (units == 2) {
                facts.horizontalDensity = int(std::lround(x * 2.54));
                facts.verticalDensity = int(std::lround(y * 2.54));
            }
        } else if (marker == 0xe2 && length >= 16 &&
                   jpeg.mid(body, 12) == QByteArray("ICC_PROFILE\0", 12)) {
            // After the 12-byte identifier come the piece's sequence number and the piece count;
            // the data is the length minus those 14 bytes and the 2 length bytes.
            profilePieceCount = quint8(jpeg[body + 13]);
            profilePieces[quint8(jpeg[body + 12])] = jpeg.mid(body + 14, length - 16);
        } else if (marker == 0xee && length >= 7 && jpeg.mid(body, 5) == "Adobe") {
            facts.adobeMarker = true;
            // Transform byte 0 means no colour transform, so three components are RGB.
            if (length >= 14)
                adobeTransform = quint8(jpeg[body + 11]);
        } else if (isStartOfFrame(marker)) {
            // Precision, height, width and component count need 6 body bytes.
            if (length < 8)
                return std::nullopt;
            facts.bitsPerComponent = quint8(jpeg[body]);
            facts.height = readUint16(jpeg, body + 1);
            facts.width = readUint16(jpeg, body + 3);
            facts.components = quint8(jpeg[body + 5]);
            if (facts.width <= 0 || facts.height <= 0 ||
                (facts.components != 1 && facts.components != 3 && facts.components != 4))
                return std::nullopt;
            facts.frameMarker = marker;
            // Map keys are unique and sorted, so count pieces running from 1 to count are exactly
            // 1..count. Count 3 with pieces 1 and 3 has size 2 and joins nothing.
            if (profilePieceCount > 0 && int(profilePieces.size()) == profilePieceCount &&
                profilePieces.begin()->first == 1 &&
                profilePieces.rbegin()->first == profilePieceCount) {
                for (const auto& [sequence, piece] : profilePieces)
                    facts.iccProfile += piece;
            }
            if (facts.components == 3) {
                // Each component spec is 3 bytes from body + 6, so a length of 17 covers the ids
                // of all three.
                const bool namedRgb = length >= 8 + 9 && jpeg[body + 6] == 'R' &&
                                      jpeg[body + 9] == 'G' && jpeg[body + 12] == 'B';
                facts.storedAsRgb = adobeTransform >= 0 ? adobeTransform == 0 : !jfif && namedRgb;
            }
            return facts;
        }
        at += 2 + length;
    }
    // The data ran out before any frame header.
    return std::nullopt;
}

bool pdfReadsJpegAsIs(const JpegFacts& facts)
{
    // C0 baseline, C1 extended sequential and C2 progressive are the Huffman-coded frames.
    const bool huffman =
        facts.frameMarker == 0xc0 || facts.frameMarker == 0xc1 || facts.frameMarker == 0xc2;
    // RGB samples without Adobe's marker are decoded as YCbCr by PDF readers that follow the
    // default colour transform.
    const bool transformAgreed = !facts.storedAsRgb || facts.adobeMarker;
    return huffman && facts.bitsPerComponent == 8 && transformAgreed;
}

int jfifDensityFor(double dpi)
{
    if (!std::isfinite(dpi))
        return 72;
    // std::lround returns long, hence the long bounds. For example, 0.3 dpi rounds to 0 and
    // becomes 1, and 300.6 becomes 301.
    return int(std::clamp(std::lround(dpi), 1L, 65535L));
}

QByteArray withJfifDensity(const QByteArray& jpeg, int horizontalDpi, int verticalDpi)
{
    if (jpeg.size() < 4 || quint8(jpeg[0]) != 0xff || quint8(jpeg[1]) != 0xd8)
        return {};
    QByteArray out;
    // The new segment is 18 bytes: its marker plus a length of 16.
    out.reserve(jpeg.size() + 18);
    out.append(jpeg.constData(), 2);
    out.append("\xff\xe0", 2);
    appendUint16(out, 16);
    out.append("JFIF\0\x01\x01\x01", 8); // version 1.01, units: dots per inch
    appendUint16(out, std::clamp(horizontalDpi, 1, 65535));
    appendUint16(out, std::clamp(verticalDpi, 1, 65535));
    out.append("\0\0", 2); // no thumbnail
    const qsizetype rest = endOfLeadingJfif(jpeg);
    out.append(jpeg.constData() + rest, jpeg.size() - rest);
    return out;
}

} // namespace folivo
