#include "app/paths.h"

namespace swaplin {

std::wstring folderOf(const std::wstring& path) {
    const std::size_t at = path.rfind(L'\\');
    return at == std::wstring::npos ? std::wstring(L".") : path.substr(0, at);
}

std::wstring fileNameOf(const std::wstring& path) {
    const std::size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

std::wstring withoutExtension(const std::wstring& name) { return name.substr(0, name.rfind(L'.')); }

}  // namespace swaplin
