#pragma once

#include <QString>

namespace folivo {

inline constexpr char kPublicImageType[] = "public.image";
inline constexpr char kCameraRawImageType[] = "public.camera-raw-image";
inline constexpr char kPublicDataType[] = "public.data";

// The type identifier of a file, derived from its name the way the desktop derives a MIME
// type from it ("photo.jpg" gives "public.jpeg"). A name that says nothing gives
// "public.data", as any file is data.
QString typeIdentifierForFile(const QString& path);

// The identifier for a MIME type: the well-known identifier where there is one, otherwise
// "org.freedesktop.mime.<type>.<subtype>" (for example "org.freedesktop.mime.image.x-foo").
QString typeIdentifierForMimeType(const QString& mimeName);

// Whether a file of type identifier is also of type other: the same identifier; every file
// type conforms to "public.data"; a type whose MIME type is, or inherits from, an image/*
// type conforms to "public.image"; otherwise MIME inheritance decides (a raw format, whose
// MIME type inherits image/x-dcraw, conforms to "public.camera-raw-image").
bool typeIdentifierConformsTo(const QString& identifier, const QString& other);

} // namespace folivo
