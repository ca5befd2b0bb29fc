// BrowserStorage.cpp: the IFiles calls as local storage keys.
#include "platform/web/BrowserStorage.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/web/JsBridge.h"

namespace platform {

bool BrowserStorage::Available() {
    return nm_storage_available() != 0;
}

bool BrowserStorage::Full() {
    return nm_storage_full() != 0;
}

// An entry in written_ takes precedence over local storage. One holding nullopt marks a deleted
// path, so a key still in storage reports as missing.
bool BrowserStorage::Exists(const std::string& path) const {
    if (auto it = written_.find(path); it != written_.end()) return it->second.has_value();
    return nm_storage_has(path.c_str()) != 0;
}

std::optional<std::string> BrowserStorage::ReadAllText(const std::string& path) const {
    return Read(path, -1);
}

std::optional<std::string> BrowserStorage::ReadAtMost(const std::string& path,
                                                      size_t maxBytes) const {
    constexpr size_t kMost = static_cast<size_t>(std::numeric_limits<int>::max());
    // The bridge takes an int, so larger limits are capped: 3,000,000,000 becomes 2,147,483,647
    // instead of a negative number, such as the -1 ReadAllText passes.
    std::optional<std::string> text = Read(path, static_cast<int>(std::min(maxBytes, kMost)));
    // Read returns text from written_ whole, whatever the limit, so it is cut here.
    if (text && text->size() > maxBytes) text->resize(maxBytes);
    return text;
}

std::optional<std::string> BrowserStorage::Read(const std::string& path, int maxBytes) const {
    if (auto it = written_.find(path); it != written_.end()) return it->second;
    int length = 0;
    uint8_t* data = nm_storage_get(path.c_str(), &length, maxBytes);
    if (!data) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    // The buffer belongs to this call and is freed once copied; a null one, handled above, becomes
    // nullopt rather than empty text.
    std::free(data);
    return text;
}

bool BrowserStorage::WriteAllText(const std::string& path, const std::string& text) {
    if (inMemory_) {
        written_[path] = text;
        return true;
    }
    return nm_storage_set(path.c_str(), reinterpret_cast<const uint8_t*>(text.data()),
                          static_cast<int>(text.size())) != 0;
}

bool BrowserStorage::WriteAllTextAtomic(const std::string& path, const std::string& text) {
    return WriteAllText(path, text);
}

bool BrowserStorage::Delete(const std::string& path) {
    if (inMemory_) {
        // Asked before the marker is stored, since afterwards Exists would answer false.
        const bool existed = Exists(path);
        written_[path] = std::nullopt;
        return existed;
    }
    return nm_storage_remove(path.c_str()) != 0;
}

bool BrowserStorage::Rename(const std::string& from, const std::string& to) {
    if (inMemory_) return false;
    // Copying comes first, so a failed copy leaves the old key in place.
    if (!nm_storage_copy(from.c_str(), to.c_str())) return false;
    Delete(from);
    return true;
}

}  // namespace platform
