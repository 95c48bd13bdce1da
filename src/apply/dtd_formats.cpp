#include "apply/dtd_formats.h"

namespace swaplin {
namespace {

struct FormatRow {
    DtdFormat format;
    const wchar_t* text;
};

const FormatRow kFormats[] = {
    {DtdFormat::E1,
     L"\t<!ENTITY %% stixeEMOTEdtd SYSTEM \"../..%s/main.dtd\">%%stixeEMOTEdtd; <!-- like stixeICONdtd below -->\n"},
    {DtdFormat::E2,
     L"\t<!ENTITY %% stixeEMOTEdtd SYSTEM \"../..%s/settings.ini\">%%stixeEMOTEdtd; <!-- like stixeICONdtd below -->\n"},
    {DtdFormat::E3, L"\t<!ENTITY Emoticons SYSTEM \"../..%s/main.xml\">\n"},
    {DtdFormat::S1,
     L"\t<!ENTITY %% stixeSOUNDdtd SYSTEM \"../..%s/main.dtd\">%%stixeSOUNDdtd; <!-- like stixeICONdtd below -->\n"},
    {DtdFormat::S2, L"\t<!ENTITY Sounds SYSTEM \"../..%s/main.xml\">\n"},
    {DtdFormat::I1, L"\t<!ENTITY %% stixeICONdtd SYSTEM \"../..%s/main.dtd\">%%stixeICONdtd;\n"},
    {DtdFormat::I2, L"\t<!ENTITY ICONS SYSTEM \"../..%s/main.xml\">\n"},
    {DtdFormat::I3,
     L"\t<!ENTITY %% stixeICONdtddefault SYSTEM \"../../stixe/elements/IconpackEntities.dtd\">"
     L"%%stixeICONdtddefault;\n"},
    {DtdFormat::N1, L"\t<!ENTITY INTERFACE SYSTEM \"../..%s/main.xml\">\n"},
    {DtdFormat::N2, L"\t<!ENTITY %% InterfaceMain\tSYSTEM \t\"../..%s/main.dtd\">\n"},
    {DtdFormat::N3, L"\t<!ENTITY %% ISt\t\t\tSYSTEM \t\"../..%s/settings.ini\">\n"},
    // C1 and D1 are written as they stand.
    {DtdFormat::C1, L"<!-- Generated via The Swaplin / Trillian Pro.  This file may be overwritten -->\n"},
    {DtdFormat::D1, L"\n\t<!ENTITY ICONS\t\t\tSYSTEM\t\"../../stixe/icons/Default/main.xml\">\n"},
};

bool isLiteral(DtdFormat format) { return format == DtdFormat::C1 || format == DtdFormat::D1; }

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
