#pragma once
// The cells of a workbook's first sheet, read back the way a spreadsheet program shows them: one
// text per row, cells separated by tabs (shared and inline strings resolved, numbers as stored).
#include <QProcess>
#include <QString>
#include <QStringList>

namespace orvteste {

inline QStringList LinhasPlanilha(const QString& arquivo) {
    const char* script = R"(
import sys, zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
comp = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
        comp.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
def col(ref):
    n = 0
    for ch in ref:
        if not ch.isalpha(): break
        n = n * 26 + ord(ch) - 64
    return n - 1
for row in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter('{%s}row' % ns['m']):
    cells = {}
    for c in row.findall('m:c', ns):
        v = c.find('m:v', ns)
        t = c.get('t')
        if t == 's': x = comp[int(v.text)]
        elif t == 'inlineStr': x = ''.join(y.text or '' for y in c.iter('{%s}t' % ns['m']))
        else: x = v.text if v is not None else ''
        cells[col(c.get('r'))] = x
    n = max(cells) + 1 if cells else 0
    sys.stdout.buffer.write(('\t'.join(cells.get(i, '') for i in range(n)) + '\n').encode('utf-8'))
)";
    QProcess p;
    p.start("python3", {"-c", script, arquivo});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {"falhou: " + QString::fromUtf8(p.readAllStandardError())};
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The first sheet's column widths in whole characters ("A:12"; the sheet's own value has the
// program's padding of a fraction on top), one per declared column.
inline QStringList LargurasPlanilha(const QString& arquivo) {
    const char* script = R"(
import sys, zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
def nome(n):
    s = ''
    while n > 0:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s
for c in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter('{%s}col' % ns['m']):
    for i in range(int(c.get('min')), int(c.get('max')) + 1):
        sys.stdout.write('%s:%d\n' % (nome(i), int(float(c.get('width')))))
)";
    QProcess p;
    p.start("python3", {"-c", script, arquivo});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {"falhou: " + QString::fromUtf8(p.readAllStandardError())};
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The number format a spreadsheet program shows each cell of one row of the first sheet with
// (row from 1): "General" for a cell without one, the format code otherwise; cells by tab.
inline QString FormatosLinhaPlanilha(const QString& arquivo, int linha) {
    const char* script = R"(
import sys, zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
st = ET.fromstring(z.read('xl/styles.xml'))
fmts = {0: 'General', 14: 'dd/mm/yyyy'}
nf = st.find('m:numFmts', ns)
if nf is not None:
    for f in nf.findall('m:numFmt', ns): fmts[int(f.get('numFmtId'))] = f.get('formatCode')
xfs = [int(x.get('numFmtId', '0')) for x in st.find('m:cellXfs', ns).findall('m:xf', ns)]
for row in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter('{%s}row' % ns['m']):
    if row.get('r') != sys.argv[2]: continue
    out = []
    for c in row.findall('m:c', ns):
        out.append(fmts.get(xfs[int(c.get('s', '0'))], str(xfs[int(c.get('s', '0'))])))
    sys.stdout.buffer.write('\t'.join(out).encode('utf-8'))
)";
    QProcess p;
    p.start("python3", {"-c", script, arquivo, QString::number(linha)});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return "falhou: " + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace orvteste
