// The lines the rewrite writes into the client's DTD, as one table of
// formats: "%s" stands for the relative path of the row's selected pack,
// "%%" for one percent sign, "\n" for a line end.
#pragma once

#include <string>

namespace swaplin {

// Each line by the row it switches and what it loads: a pack's main.dtd,
// its settings.ini or its main.xml, the client's default icon entities; the
// program's header line and the default icon pack's line.
enum class DtdFormat {
    EmoticonsMainDtd,
    EmoticonsSettings,
    EmoticonsMainXml,
    SoundsMainDtd,
    SoundsMainXml,
    IconsMainDtd,
    IconsMainXml,
    IconsDefaultEntities,
    InterfaceMainXml,
    InterfaceMainDtd,
    InterfaceSettings,
    GeneratedHeader,
    DefaultIconsLine,
};

// The format text of a line, exactly as the DTD gets it.
const wchar_t* dtdFormatText(DtdFormat format);

// The line made from a format: "%s" replaced by the relative pack path,
// "%%" by "%".
std::wstring formatDtdLine(DtdFormat format, const std::wstring& relativePath = std::wstring());

}  // namespace swaplin
