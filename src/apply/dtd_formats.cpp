#include "apply/dtd_formats.h"

namespace swaplin {
namespace {

struct FormatRow {
    DtdFormat format;
    const wchar_t* text;
};

const FormatRow kFormats[] = {
    {DtdFormat::EmoticonsMainDtd,
     L"\t<!ENTITY %% stixeEMOTEdtd SYSTEM \"../..%s/main.dtd\">%%stixeEMOTEdtd; <!-- like stixeICONdtd below -->\n"},
    {DtdFormat::EmoticonsSettings,
     L"\t<!ENTITY %% stixeEMOTEdtd SYSTEM \"../..%s/settings.ini\">%%stixeEMOTEdtd; <!-- like stixeICONdtd below -->\n"},
    {DtdFormat::EmoticonsMainXml, L"\t<!ENTITY Emoticons SYSTEM \"../..%s/main.xml\">\n"},
    {DtdFormat::SoundsMainDtd,
     L"\t<!ENTITY %% stixeSOUNDdtd SYSTEM \"../..%s/main.dtd\">%%stixeSOUNDdtd; <!-- like stixeICONdtd below -->\n"},
    {DtdFormat::SoundsMainXml, L"\t<!ENTITY Sounds SYSTEM \"../..%s/main.xml\">\n"},
    {DtdFormat::IconsMainDtd, L"\t<!ENTITY %% stixeICONdtd SYSTEM \"../..%s/main.dtd\">%%stixeICONdtd;\n"},
    {DtdFormat::IconsMainXml, L"\t<!ENTITY ICONS SYSTEM \"../..%s/main.xml\">\n"},
    {DtdFormat::IconsDefaultEntities,
     L"\t<!ENTITY %% stixeICONdtddefault SYSTEM \"../../stixe/elements/IconpackEntities.dtd\">"
     L"%%stixeICONdtddefault;\n"},
    {DtdFormat::InterfaceMainXml, L"\t<!ENTITY INTERFACE SYSTEM \"../..%s/main.xml\">\n"},
    {DtdFormat::InterfaceMainDtd, L"\t<!ENTITY %% InterfaceMain\tSYSTEM \t\"../..%s/main.dtd\">\n"},
    {DtdFormat::InterfaceSettings, L"\t<!ENTITY %% ISt\t\t\tSYSTEM \t\"../..%s/settings.ini\">\n"},
    // The header and the default icon line are written as they stand.
    {DtdFormat::GeneratedHeader, L"<!-- Generated via The Swaplin / Trillian Pro.  This file may be overwritten -->\n"},
    {DtdFormat::DefaultIconsLine, L"\n\t<!ENTITY ICONS\t\t\tSYSTEM\t\"../../stixe/icons/Default/main.xml\">\n"},
};

bool isLiteral(DtdFormat format) { return format == DtdFormat::GeneratedHeader || format == DtdFormat::DefaultIconsLine; }

}  // namespace

const wchar_t* dtdFormatText(DtdFormat format) {
    for (const FormatRow& row : kFormats)
        if (row.format == format) return row.text;
    return L"";
}

std::wstring formatDtdLine(DtdFormat format, const std::wstring& relativePath) {
    const std::wstring text = dtdFormatText(format);
    if (isLiteral(format)) return text;
    std::wstring line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%' && i + 1 < text.size() && text[i + 1] == L'%') {
            line += L'%';
            ++i;
        } else if (text[i] == L'%' && i + 1 < text.size() && text[i + 1] == L's') {
            line += relativePath;
            ++i;
        } else {
            line += text[i];
        }
    }
    return line;
}

}  // namespace swaplin
