"""Writes the man 3 pages of the API reference from Doxygen's XML.

    python3 man_pages.py XML_FOLDER MAN3_FOLDER VERSION DATE

One page for each function, macro and type of the public headers, with its
NAME, LIBRARY, SYNOPSIS, DESCRIPTION, RETURN VALUE (functions), HISTORY and
SEE ALSO; an enumerator's page is its enumeration's. razaziz(3) and
razaziz_record(3) are the headers' opening manuals with the lists of their
names, and man 3 razaziz.h (razaziz_record.h, razaziz_version.h) opens them.
Every page says the same whichever build writes it: its date is DATE.
"""

import pathlib
import re
import sys
import xml.etree.ElementTree as ET

# Each header: its overview page, the library a program links, the -l flags.
HEADERS = {
    "razaziz.h": ("razaziz", "librazaziz", "-lrazaziz"),
    "razaziz_version.h": ("razaziz", "librazaziz", "-lrazaziz"),
    "razaziz_record.h": ("razaziz_record", "librazaziz_record", "-lrazaziz_record -lrazaziz"),
}
INCLUDES = {"razaziz_version.h": "razaziz.h"}  # a program includes razaziz.h for these


def escape(text: str) -> str:
    """Text for troff: backslashes printed as such, a minus before a digit
    or a letter (-1, -lrazaziz) as a minus sign."""
    text = text.replace("\\", "\\e")
    return re.sub(r"(?<![\w-])-(?=[\w])", r"\\-", text)


def line_safe(text: str) -> str:
    """A line that troff does not take for a request."""
    return "\\&" + text if text[:1] in (".", "'") else text


def inline(node) -> str:
    """The running text of a paragraph, without its lists and sections."""
    parts = [node.text or ""]
    for child in node:
        if child.tag in ("parameterlist", "simplesect", "programlisting"):
            pass
        elif child.tag == "sp":
            parts.append(" ")
        elif child.tag == "computeroutput":
            parts.append("\x01B" + inline(child) + "\x01R")
        else:
            parts.append(inline(child))
        parts.append(child.tail or "")
    return "".join(parts)


def roff_text(text: str) -> str:
    """Running text as troff lines, font changes marked by \\x01 kept."""
    words = escape(" ".join(text.split())).replace("\x01B", "\\fB").replace("\x01R", "\\fR")
    return line_safe(words)


def code_lines(listing) -> list:
    lines = []
    for codeline in listing.iter("codeline"):
        lines.append(inline(codeline).rstrip())
    return lines


class Page:
    def __init__(self, name: str, header: str, kind: str, brief: str):
        self.name, self.header, self.kind, self.brief = name, header, kind, brief
        self.synopsis = []  # lines of C
        self.description = []  # troff lines
        self.returns = ""
        self.since = ""
        self.related = []  # names of pages alike (a group's members)
        self.text_for_links = ""
        self.line = 0  # where the header declares it
        self.enumerators = []  # an enumeration's values, whose pages are its own


def description_of(member, page: Page):
    """Fills the page's description, result and version from a member's
    detailed description."""
    detailed = member.find("detaileddescription")
    texts = []
    for para in detailed.findall("para"):
        text = inline(para).strip()
        if text:
            page.description += [".PP", roff_text(text)]
            texts.append(text)
        for params in para.iter("parameterlist"):
            for item in params.findall("parameteritem"):
                names = item.find("parameternamelist")
                name = names.findtext("parametername")
                direction = names.find("parametername").get("direction")
                what = " ".join(inline(p).strip() for p in item.find("parameterdescription"))
                mark = f" ({direction})" if direction else ""
                page.description += [".TP", f"\\fI{escape(name)}\\fR{mark}", roff_text(what)]
                texts.append(what)
        for section in para.iter("simplesect"):
            text = " ".join(inline(p).strip() for p in section.findall("para"))
            if section.get("kind") == "return":
                page.returns = text
            elif section.get("kind") == "since":
                page.since = text
            texts.append(text)
    page.text_for_links = " ".join(texts)


def brief_of(node) -> str:
    return " ".join(inline(p).strip() for p in node.find("briefdescription").findall("para"))


def function_page(member, header: str, related) -> Page:
    page = Page(member.findtext("name"), header, "function", brief_of(member))
    declaration = member.findtext("definition") + member.findtext("argsstring")
    page.synopsis = wrap_declaration(declaration + ";")
    description_of(member, page)
    page.description[:0] = [".PP", roff_text(page.brief)]
    page.related = related
    return page


def wrap_declaration(declaration: str) -> list:
    """A declaration in lines of at most 72 columns, broken after commas."""
    if len(declaration) <= 72:
        return [declaration]
    open_at = declaration.index("(") + 1
    lines, current = [], declaration[:open_at]
    for argument in re.split(r",\s*", declaration[open_at:]):
        piece = argument if current.endswith("(") else " " + argument
        if len(current) + len(piece) + 1 > 72 and not current.endswith("("):
            lines.append(current + ",")
            current = " " * open_at + argument
        else:
            current += ("" if current.endswith("(") else ",") + piece
    lines.append(current)
    return lines


def define_page(member, header: str, related) -> Page:
    page = Page(member.findtext("name"), header, "macro", brief_of(member))
    page.synopsis = [f"#define {page.name} {member.findtext('initializer') or ''}".rstrip()]
    if page.brief:
        sentence = page.brief[0].upper() + page.brief[1:].rstrip(".") + "."
        page.description += [".PP", roff_text(sentence)]
    description_of(member, page)
    page.text_for_links += " " + page.brief
    page.related = related
    return page


def enum_page(member, header: str) -> Page:
    page = Page(member.findtext("name"), header, "type", brief_of(member))
    values = member.findall("enumvalue")
    page.synopsis = [f"typedef enum {page.name} {{"]
    for index, value in enumerate(values):
        comma = "," if index + 1 < len(values) else ""
        page.synopsis.append(f"    {value.findtext('name')} {value.findtext('initializer')}{comma}")
    page.synopsis.append(f"}} {page.name};")
    description_of(member, page)
    if page.brief:
        page.description[:0] = [".PP", roff_text(page.brief)]
    page.description += [".PP", "Its values:"]
    for value in values:
        page.description += [".TP", f"\\fB{value.findtext('name')}\\fR", roff_text(brief_of(value))]
    page.text_for_links += " " + page.brief
    page.enumerators = [value.findtext("name") for value in values]
    return page


def struct_page(compound, header: str) -> Page:
    name = compound.findtext("compoundname")
    page = Page(name, header, "type", brief_of(compound))
    fields = [m for m in compound.iter("memberdef") if m.get("kind") == "variable"]
    page.synopsis = [f"typedef struct {name} {{"]
    for field in fields:
        kind = " ".join(inline(field.find("type")).split())
        space = "" if kind.endswith("*") else " "
        page.synopsis.append(
            f"    {kind}{space}{field.findtext('name')}{field.findtext('argsstring') or ''};"
        )
    page.synopsis.append(f"}} {name};")
    page.description += [".PP", roff_text(page.brief)]
    description_of(compound, page)
    page.description += [".PP", "Its fields:"]
    for field in fields:
        detailed = [inline(p).strip() for p in field.find("detaileddescription").findall("para")]
        what = " ".join(filter(None, [brief_of(field)] + detailed))
        page.description += [".TP", f"\\fI{field.findtext('name')}\\fR", roff_text(what)]
        page.text_for_links += " " + what
    page.text_for_links += " " + page.brief
    return page


def write_page(folder: pathlib.Path, page: Page, names, version: str, date: str):
    overview, library, flags = HEADERS[page.header]
    lines = [
        f'.TH {page.name} 3 {date} "razaziz {version}" "razaziz Library Functions"',
        ".SH NAME",
        f"{escape(page.name)} \\- {roff_text(page.brief.rstrip('.'))}",
        ".SH LIBRARY",
        f"{library} ({escape(flags)})",
        ".SH SYNOPSIS",
        ".nf",
        f".B #include <{INCLUDES.get(page.header, page.header)}>",
        ".PP",
    ]
    if len(page.synopsis) == 1:  # a one-line declaration in bold, as man pages show one
        lines.append(".B " + escape(page.synopsis[0]))
    else:
        lines += [line_safe(escape(line)) for line in page.synopsis]
    lines += [".fi", ".SH DESCRIPTION"] + page.description
    if page.kind == "function":
        lines += [".SH RETURN VALUE", ".PP", roff_text("Returns " + page.returns)]
    if page.since:
        lines += [".SH HISTORY", ".PP", f"razaziz {escape(page.since.strip())}."]
    mentioned = [n for n in names if n != page.name and re.search(rf"\b{n}\b", page.text_for_links)]
    see = sorted(set(page.related + mentioned) - {page.name}) + [overview]
    lines += [".SH SEE ALSO", ".ad l", ",\n".join(f".BR {n} (3)" for n in see)]
    (folder / f"{page.name}.3").write_text("\n".join(lines) + "\n")


def overview_page(folder, file_compound, header, pages, version, date, see):
    """The header's opening manual: its unindented lines are running text or,
    followed by indented ones, a heading; the indented lines keep their
    columns (they hold tables and lists)."""
    name, library, flags = HEADERS[header]
    brief = brief_of(file_compound)
    manual = []
    for listing in file_compound.find("detaileddescription").iter("programlisting"):
        manual = code_lines(listing)
    lines = [
        f'.TH {name} 3 {date} "razaziz {version}" "razaziz Library Functions"',
        ".SH NAME",
        f"{name} \\- {roff_text(brief.split(':', 1)[-1].strip().rstrip('.'))}",
        ".SH LIBRARY",
        f"{library} ({escape(flags)})",
        ".SH SYNOPSIS",
        ".nf",
        f".B #include <{header}>",
        ".fi",
        ".SH DESCRIPTION",
    ]
    index = 0
    while index < len(manual):
        line = manual[index]
        following = manual[index + 1] if index + 1 < len(manual) else ""
        if not line:
            index += 1
        elif not line.startswith(" ") and following.startswith("  "):
            lines += [".SS " + escape(line), ".nf"]
            index += 1
            while index < len(manual) and (manual[index].startswith("  ") or not manual[index]):
                lines.append(line_safe(escape(manual[index][2:])))
                index += 1
            while lines[-1] == "":
                lines.pop()
            lines.append(".fi")
        else:
            paragraph = []
            while index < len(manual) and manual[index] and not (
                paragraph and index + 1 < len(manual) and manual[index + 1].startswith("  ")
            ):
                paragraph.append(manual[index])
                index += 1
            lines += [".PP", roff_text(" ".join(paragraph))]
    for title, kind in (("FUNCTIONS", "function"), ("TYPES", "type"), ("MACROS", "macro")):
        listed = [p for p in pages if p.kind == kind]
        if listed:
            lines.append(f".SH {title}")
            for page in listed:
                lines += [".TP", f".BR {page.name} (3)", roff_text(page.brief)]
    lines += [".SH SEE ALSO", ".ad l", ",\n".join(f".BR {n}" for n in see)]
    (folder / f"{name}.3").write_text("\n".join(lines) + "\n")


def at_line(page: Page, line: int) -> Page:
    page.line = line
    return page


def main(xml_folder: str, man3_folder: str, version: str, date: str):
    xml = pathlib.Path(xml_folder)
    folder = pathlib.Path(man3_folder)
    folder.mkdir(parents=True, exist_ok=True)
    pages, files = [], {}
    for path in sorted(xml.glob("*_8h.xml")):
        compound = ET.parse(path).getroot().find("compounddef")
        header = compound.findtext("compoundname")
        files[header] = compound
        for section in compound.findall("sectiondef"):
            members = section.findall("memberdef")
            grouped = section.get("kind") == "user-defined"  # a @name group, documented once
            group = [m.findtext("name") for m in members] if grouped else []
            for member in members:
                kind = member.get("kind")
                line = int(member.find("location").get("line"))
                if kind == "function":
                    pages.append(at_line(function_page(member, header, group), line))
                elif kind == "define":
                    pages.append(at_line(define_page(member, header, group), line))
                elif kind == "enum":
                    pages.append(at_line(enum_page(member, header), line))
        for inner in compound.findall("innerclass"):
            struct = ET.parse(xml / f"{inner.get('refid')}.xml").getroot().find("compounddef")
            line = int(struct.find("location").get("line"))
            pages.append(at_line(struct_page(struct, header), line))
    names = [p.name for p in pages]
    # A page names the pages of its header that name it, and those it names.
    for page in pages:
        page.related += [
            other.name for other in pages
            if other.header == page.header and re.search(rf"\b{page.name}\b", other.text_for_links)
        ]
    for page in pages:
        write_page(folder, page, names, version, date)
        for enumerator in page.enumerators:
            (folder / f"{enumerator}.3").write_text(f".so man3/{page.name}.3\n")
    for header in ("razaziz.h", "razaziz_record.h"):
        listed = sorted(
            (p for p in pages if HEADERS[p.header][0] == HEADERS[header][0]),
            key=lambda p: (p.header != header, p.line),
        )
        see = ["razaziz_record (3)", "sramctl (1)"] if header == "razaziz.h" else ["razaziz (3)"]
        overview_page(folder, files[header], header, listed, version, date, see)
    for header, (overview, _, _) in HEADERS.items():
        (folder / f"{header}.3").write_text(f".so man3/{overview}.3\n")


if __name__ == "__main__":
    main(*sys.argv[1:])
