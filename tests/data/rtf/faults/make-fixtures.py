#!/usr/bin/env python3
"""Writes the small RTF fixtures of the LibreOffice comparison test, one per fault and code page.

Run it in this folder after changing it; the files it writes are committed beside it.
"""

PAGES = {
    'cp1252': (1252, 0, 'cp1252', 'Café naïve Größe'),
    'cp1251': (1251, 204, 'cp1251', 'Привет мир жирный'),
    'cp1253': (1253, 161, 'cp1253', 'Καλημέρα κόσμε όλοι'),
    'cp932': (932, 128, 'shift_jis', 'こんにちは テスト 日本'),
}


def png():
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    raw = b'\x00\xff\x00\x00\x00\x00\xff' * 2
    data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 2, 2, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
    return data.hex()


PNG = png()


def escaped(text, codec):
    out = ''
    for ch in text:
        if ord(ch) < 0x80:
            out += {'\\': '\\\\', '{': '\\{', '}': '\\}'}.get(ch, ch)
        else:
            out += ''.join("\\'%02x" % b for b in ch.encode(codec))
    return out


def header(cp, charset, extra=''):
    return ("{\\rtf1\\ansi\\ansicpg%d\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset%d Arial;}"
            "{\\f1\\fmodern\\fcharset%d Courier New;}}\r\n"
            "{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}\r\n%s\\pard\\f0\\fs20 "
            % (cp, charset, charset, extra))


LISTS = (
    "{\\*\\listtable\r\n"
    # 1: numbers from 5 with a ")" after them; the second level in lower roman
    "{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat5{\\leveltext\\'02\\'00);}{\\levelnumbers\\'01;}\\fi-360\\li720}"
    "{\\listlevel\\levelnfc2\\levelstartat1{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}\\fi-360\\li1440}\\listid1}\r\n"
    # 2: no number (outline headings)
    "{\\list\\listtemplateid2{\\listlevel\\levelnfc255\\levelstartat1{\\leveltext\\'00;}{\\levelnumbers;}\\fi0\\li0}\\listid2}\r\n"
    # 3: leading zero
    "{\\list\\listtemplateid3{\\listlevel\\levelnfc22\\levelstartat8{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid3}\r\n"
    # 4: upper letters in brackets
    "{\\list\\listtemplateid4{\\listlevel\\levelnfc3\\levelstartat1{\\leveltext\\'03(\\'00);}{\\levelnumbers\\'02;}\\fi-360\\li720}\\listid4}\r\n"
    # 5: upper roman from 3
    "{\\list\\listtemplateid5{\\listlevel\\levelnfc1\\levelstartat3{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid5}\r\n"
    "}\r\n{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}{\\listoverride\\listid2\\listoverridecount0\\ls2}"
    "{\\listoverride\\listid3\\listoverridecount0\\ls3}{\\listoverride\\listid4\\listoverridecount0\\ls4}"
    "{\\listoverride\\listid5\\listoverridecount0\\ls5}}\r\n")


def fixtures():
    files = {}
    for name, (cp, charset, codec, words) in PAGES.items():
        w = [escaped(x, codec) for x in words.split()]
        # 1: every format change takes effect where it stands, after \'hh bytes
        files['f1-format-after-bytes-' + name] = header(cp, charset) + (
            w[0] + " \\b " + w[1] + "\\b0  plain \\i " + w[2] + "\\i0\\par\r\n"
            + w[1] + " \\cf1 " + w[0] + "\\cf0  \\f1 " + w[2] + "\\f0  \\ul " + w[0] + "\\ulnone  end\\par\r\n"
            + w[2] + " visible \\v hidden{\\b x}\\v0  " + w[0] + " \\fs32 " + w[1] + "\\fs20  \\super 2\\nosupersub\\par\r\n}\r\n")
        # 2: cell edges far beyond the page (a table sized in percent) with merged cells
        edges = "\\cellx13533\\cellx26203\\cellx39319\\cellx52426"
        files['f2-wide-table-' + name] = header(cp, charset) + (
            w[0] + "\\par\r\n"
            "\\trowd\\trgaph70\\clmgf\\cellx13533\\clmrg\\cellx26203\\cellx39319\\cellx52426\r\n"
            "\\pard\\intbl " + w[1] + "\\cell \\cell B\\cell C\\cell\\row\r\n"
            "\\trowd\\trgaph70\\clvmgf" + edges + "\r\n"
            "\\pard\\intbl " + w[2] + "\\cell E\\cell F\\cell G\\cell\\row\r\n"
            "\\trowd\\trgaph70\\clvmrg" + edges + "\r\n"
            "\\pard\\intbl \\cell H\\cell " + w[0] + "\\cell J\\cell\\row\r\n"
            "\\pard after\\par\r\n}\r\n")
        # 3: list numbering: start values, no number, leading zero, roman, letters, text around the number
        item = lambda ls, lvl, text: "\\pard\\ls%d\\ilvl%d\\fi-360\\li%d %s\\par\r\n" % (ls, lvl, 720 * (lvl + 1), text)
        files['f3-list-numbers-' + name] = header(cp, charset, LISTS) + (
            "\\pard " + w[0] + "\\par\r\n" + item(1, 0, w[0]) + item(1, 1, w[1]) + item(1, 1, w[2]) + item(1, 0, w[1])
            + item(1, 1, w[2]) + item(2, 0, w[0]) + item(3, 0, w[1]) + item(3, 0, w[2]) + item(4, 0, w[0])
            + item(4, 0, w[1]) + item(5, 0, w[2]) + item(5, 0, w[0]) + "\\pard end\\par\r\n}\r\n")
        # 4: a floating picture without a drawn result
        files['f4-floating-picture-' + name] = header(cp, charset) + (
            w[0] + "\\par\r\n\\pard{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright600\\shpbottom300\\shpwr3"
            "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw2\\pich2\\picwgoal600\\pichgoal300\r\n"
            + PNG + "}}}}}" + w[1] + " " + w[2] + "\\par\r\n}\r\n")
        # 8: tab leaders, bookmarks with a link to them, heading levels
        files['f8-tabs-bookmarks-headings-' + name] = header(cp, charset) + (
            "\\outlinelevel0\\b\\fs32 " + w[0] + "\\b0\\fs20\\par\r\n"
            "\\pard\\tqr\\tldot\\tx5000\\tlhyph\\tx7000\\tlul\\tx8000 " + w[1] + "\\tab 5\\tab 6\\tab 7\\par\r\n"
            "\\pard\\outlinelevel1 {\\*\\bkmkstart part2}{\\*\\bkmkend part2}" + w[2] + "\\par\r\n"
            "\\pard {\\field{\\*\\fldinst HYPERLINK \\\\l \"part2\"}{\\fldrslt " + w[0] + "}}\\par\r\n}\r\n")
        # 6: a break right after a paragraph's end adds no paragraph; one inside a paragraph ends it
        files['f6-page-breaks-' + name] = header(cp, charset) + (
            w[0] + "\\par\r\n\\page\r\n" + w[1] + "\\par\r\n\\sect\\sectd " + w[2] + "\\par\r\n"
            + w[0] + " \\page " + w[1] + "\\par\r\n}\r\n")
        # 7: character effects
        files['f7-effects-' + name] = header(cp, charset) + (
            "\\caps " + w[0] + "\\caps0  \\scaps " + w[1] + "\\scaps0  \\uld " + w[2] + "\\ulnone  \\uldash "
            + w[0] + "\\ulnone\\par\r\n\\ulwave " + w[1] + "\\ulnone  \\uldb " + w[2] + "\\ulnone  \\ulw "
            + w[0] + " " + w[1] + "\\ulnone  \\striked1 " + w[2] + "\\striked0  \\highlight2 " + w[0]
            + "\\highlight0  \\strike x\\strike0\\par\r\n}\r\n")
    # 5: the font's charset decides over \ansicpg
    files['f5-font-charset-cp1251'] = (
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset204 Times New Roman;}"
        "{\\f2\\fnil Verdana;}}\r\n\\pard\\f0 caf\\'e9 na\\'efve \\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\f2 \\'ec\\'e8\\'f0\\par\r\n}\r\n")
    files['f5-font-charset-cp1252'] = (
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset204 Arial;}"
        "{\\f2\\fnil\\fcharset161 Tahoma;}}\r\n\\pard\\f0 Stra\\'dfe \\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\f2 \\'ca\\'e1\\'eb\\'e7\\f0  \\'80 5\\par\r\n}\r\n")
    files['f5-font-charset-cp1253'] = (
        "{\\rtf1\\ansi\\ansicpg1253\\deff0{\\fonttbl{\\f0\\fnil\\fcharset161 Arial;}{\\f1\\fnil\\fcharset0 Arial;}}\r\n"
        "\\pard\\f0 \\'ca\\'e1\\'eb\\'e7\\'ec\\'dd\\'f1\\'e1 \\f1 caf\\'e9\\f0  \\'e1\\'e2\\par\r\n}\r\n")
    files['f5-font-charset-cp932'] = (
        "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}"
        "{\\f1\\fnil\\fcharset0 Arial;}{\\f2\\fmodern\\fcharset128 \\'82\\'6c\\'82\\'72 \\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e;}}\r\n"
        "\\pard\\f0 \\'82\\'b1\\'82\\'f1\\'82\\'c9\\'82\\'bf\\'82\\'cd \\f1 caf\\'e9 \\f2 \\'83e\\'83X\\'83g\\par\r\n}\r\n")
    return files


if __name__ == '__main__':
    for n, t in fixtures().items():
        with open(n + '.rtf', 'w', newline='', encoding='ascii') as f:
            f.write(t)
