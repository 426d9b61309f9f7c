#pragma once

#include <QUrl>

#include <string>

namespace folivo {

// True when the URLs are equal or both are file URLs of the same path.
bool isSameUrl(const QUrl& a, const QUrl& b);

// The URL's local path in the file system's encoding. False, leaving out alone, when the
// URL has no local path.
bool localPathBytes(const QUrl& url, std::string& out);

} // namespace folivo
