/*
 * Imports the fixed-width movement lines of a fiscal printer: its receipts and items, its Z
 * reductions and their totalizers. Importa sends each line to a handler by its first three
 * characters, and the LeE functions turn the text into typed records. An E01 line selects or
 * creates the printer and loads its stored rows into lookup maps, which the later records use to
 * pass over what already exists. So E01 must come first, and an E13 or E15 needs its reduction or
 * receipt earlier in the file or already stored. Items are queued and written in blocks, and one
 * transaction, confirmed at the end, covers the run.
 */
#include "exchange/ecf/MovimentoECF.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"

#include <QFile>
#include <QSqlError>

namespace orv::ecf {

namespace {

// Shown when a movement record arrives before any E01, since there is no printer code to store it
// under.
const QString kMsgSemE01 = QStringLiteral("Arquivo sem o registro E01 da impressora fiscal antes dos movimentos!");

// Positions count from 1, hence the minus one: Posicao 4 with Largura 20 takes characters 4 to 23.
// The length check matters because mid would otherwise return a shortened field, and a cut number
// would still parse as a smaller one.
QString Campo(const QString& linha, const TCampoFixo& c) {
    if (linha.size() < c.Fim())
        throw EOrvalis(QStringLiteral("Registro %1 incompleto: o campo %2 termina na posição %3 e a linha tem %4 caracteres.")
                           .arg(linha.left(3), QString::fromUtf8(c.Nome))
                           .arg(c.Fim())
                           .arg(linha.size()));
    return linha.mid(c.Posicao - 1, c.Largura);
}

QString Texto(const QString& linha, const TCampoFixo& c) { return Campo(linha, c).trimmed(); }

// Accepts only the digits 0 to 9 once outer blanks are trimmed: "000123" gives 123, while a blank
// field, "-12" or "1,50" raises an error naming the field and the record.
qint64 Digitos(const QString& linha, const TCampoFixo& c) {
    const QString t = Campo(linha, c).trimmed();
    bool ok = !t.isEmpty();
    for (QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) ok = false;
    if (!ok)
        throw EOrvalis(QStringLiteral("Campo %1 do registro %2 não é numérico: \"%3\".")
                           .arg(QString::fromUtf8(c.Nome), linha.left(3), Campo(linha, c)));
    return t.toLongLong();
}

int Inteiro(const QString& linha, const TCampoFixo& c) { return static_cast<int>(Digitos(linha, c)); }
// The last two digits are the cents: "0000012345" becomes 123.45.
double Centesimos(const QString& linha, const TCampoFixo& c) { return Digitos(linha, c) / 100.0; }

QDate Data(const QString& linha, const TCampoFixo& c) {
    // DataArquivo knows only the text, so its error is replaced by one that also names the field
    // and the record.
    try {
        return DataArquivo(Campo(linha, c));
    } catch (const EOrvalis&) {
        throw EOrvalis(QStringLiteral("Campo %1 do registro %2 não é uma data: \"%3\".")
                           .arg(QString::fromUtf8(c.Nome), linha.left(3), Campo(linha, c)));
    }
}

}  // namespace

QDate DataArquivo(const QString& texto) {
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("yyyyMMdd"));
    // Needs exactly eight characters forming a real date: "20240229" passes, "20230229" is
    // refused.
    if (!d.isValid() || texto.trimmed().size() != 8) throw EOrvalis(QStringLiteral("Data inválida: \"%1\".").arg(texto));
    return d;
}

TE01 LeE01(const QString& linha) { return {Texto(linha, e01::Serie), Texto(linha, e01::Modelo)}; }

TE12 LeE12(const QString& linha) {
    TE12 r;
    // Brings the number to at least six digits, 12 becoming "000012", the same form LeE13 builds.
    // The two must stay alike, because ImportaE13 finds its reduction by comparing these strings.
    r.CRZ = QString::number(Digitos(linha, e12::CRZ)).rightJustified(6, QLatin1Char('0'));
    r.COO = Inteiro(linha, e12::COO);
    r.CRO = Inteiro(linha, e12::CRO);
    r.Data = Data(linha, e12::Data);
    r.VlrTotal = Centesimos(linha, e12::VendaBruta);
    return r;
}

TE13 LeE13(const QString& linha) {
    TE13 r;
    r.CRZ = QString::number(Digitos(linha, e13::CRZ)).rightJustified(6, QLatin1Char('0'));
    r.Totalizador = TotalizadorReducao(Texto(linha, e13::Totalizador));
    r.Valor = Centesimos(linha, e13::Valor);
    return r;
}

TE14 LeE14(const QString& linha) {
    TE14 r;
    r.CCF = Inteiro(linha, e14::CCF);
    r.COO = Inteiro(linha, e14::COO);
    r.Data = Data(linha, e14::Data);
    r.ValItens = Centesimos(linha, e14::Subtotal);
    r.Desconto = Centesimos(linha, e14::Desconto);
    r.Acrescimo = Centesimos(linha, e14::Acrescimo);
    r.Total = Centesimos(linha, e14::Total);
    r.Cancelado = Campo(linha, e14::Cancelado);
    return r;
}

TE15 LeE15(const QString& linha) {
    TE15 r;
    r.CCF = Inteiro(linha, e15::CCF);
    r.Item = Inteiro(linha, e15::Item);
    r.CodPro = Digitos(linha, e15::CodPro);
    // Quantities carry three implied decimals: 1500 is 1.5.
    r.Qtd = Digitos(linha, e15::Qtd) / 1000.0;
    // Kept as raw digits: the number of decimals belongs to the printer, and ImportaE15 applies it
    // through PrecoUnitario.
    r.PrecoBruto = Digitos(linha, e15::PrecoUnitario);
    r.Desconto = Centesimos(linha, e15::Desconto);
    r.Total = Centesimos(linha, e15::Total);
    r.Totalizador = Texto(linha, e15::Totalizador);
    r.ItemCancelado = Campo(linha, e15::Cancelado) == QLatin1String("S");
    return r;
}

// The digits 12345 give 123.45, 12.345 or 1.2345 for 2, 3 or 4 decimals. Any other count gives no
// value, which ImportaE15 stores as a null price.
std::optional<double> PrecoUnitario(qint64 digitos, int casasDecimais) {
    switch (casasDecimais) {
    case 2: return digitos / 100.0;
    case 3: return digitos / 1000.0;
    case 4: return digitos / 10000.0;
    default: return std::nullopt;
    }
}

// Any code containing T1800 becomes "01T1800", so "T1800" and "01T1800" end up as one totalizer;
// other codes pass unchanged.
QString TotalizadorReducao(const QString& codigo) {
    return codigo.contains(QLatin1String("T1800")) ? QStringLiteral("01T1800") : codigo;
}

// A cancelled item or receipt outranks the code read. Otherwise a seven-character code loses its
// first two characters: "02T1200" becomes "T1200", while "01T1800" is cut to "T1800" and then
// restored by TotalizadorReducao.
QString TotalizadorItem(const QString& codigo, bool itemCancelado, bool cupomCancelado) {
    if (itemCancelado || cupomCancelado) return QStringLiteral("Can-T");
    return TotalizadorReducao(codigo.size() == 7 ? codigo.right(5) : codigo);
}

// ---- The import ---------------------------------------------------------------------------------

TImportaMovimentoECF::TImportaMovimentoECF(QSqlDatabase db, QSqlDatabase pdv) : m_db(db), m_pdv(pdv) {}

// Statements are cached by key alone: once a key exists, the sql and db arguments are ignored. A
// key must therefore stand for one text and one connection throughout a run.
QSqlQuery& TImportaMovimentoECF::Consulta(const char* chave, const QString& sql, QSqlDatabase db) {
    auto it = m_consultas.find(QByteArray(chave));
    if (it == m_consultas.end()) it = m_consultas.emplace(QByteArray(chave), Prepara(sql, db)).first;
    return it->second;
}

// Rows written by other means (another program, a restore) may stand above a generator: it is moved
// past the greatest key first, so its next value is free.
void TImportaMovimentoECF::AlinhaGerador(const char* gerador, const char* tabela, const char* coluna) {
    // An increment of 0 reads a generator without moving it. With a greatest key of 120 and a
    // generator at 100, the last query adds 20 and the next code is 121. An empty table counts as
    // 0 and moves nothing.
    const qint64 maior = ValorSQL(QStringLiteral("Select Max(%1) From %2").arg(QLatin1String(coluna), QLatin1String(tabela)), {}, m_db).toLongLong();
    const qint64 atual = ValorSQL(QStringLiteral("Select Gen_Id(%1, 0) From RDB$Database").arg(QLatin1String(gerador)), {}, m_db).toLongLong();
    if (maior > atual)
        ValorSQL(QStringLiteral("Select Gen_Id(%1, %2) From RDB$Database").arg(QLatin1String(gerador)).arg(maior - atual), {}, m_db);
}

int TImportaMovimentoECF::ProximoCodigoGerador(const char* gerador) {
    // Receipts come by thousands: their codes are taken a hundred at a time (gaps are fine).
    const bool cupom = qstrcmp(gerador, "Gen_CupomFiscal") == 0;
    if (cupom && m_proximoCupom <= m_ultimoCupom) return int(m_proximoCupom++);
    if (cupom) {
        // Generators stand outside transactions, so a range taken here is not handed to another
        // workstation, and a run that fails does not give it back.
        QSqlQuery& q = Consulta("faixa", QStringLiteral("Select Gen_Id(Gen_CupomFiscal, 100) From RDB$Database"), m_db);
        Executa(q);
        q.next();
        m_ultimoCupom = q.value(0).toLongLong();
        q.finish();
        // The generator returns the end of the range: 300 means codes 201 to 300 are ours.
        m_proximoCupom = m_ultimoCupom - 99;
        return int(m_proximoCupom++);
    }
    QSqlQuery& q = Consulta(gerador, QStringLiteral("Select Gen_Id(%1, 1) From RDB$Database").arg(QLatin1String(gerador)), m_db);
    Executa(q);
    q.next();
    const int codigo = q.value(0).toInt();
    q.finish();
    return codigo;
}

// Zero is the value Importa sets before the first line. The handlers call this after parsing, so a
// malformed line reports its own error first.
void TImportaMovimentoECF::ExigeECF() const {
    if (m_codECF == 0) throw EOrvalis(kMsgSemE01);
}

void TImportaMovimentoECF::ImportaE01(const QString& linha) {
    const TE01 r = LeE01(linha);
    QSqlQuery& q = Consulta("e01", QStringLiteral("Select CodECF, NumCasasDec From ECF Where ModeloECF = ? and Serie = ?"), m_db);
    q.addBindValue(r.Modelo);
    q.addBindValue(r.Serie);
    Executa(q);
    // CCF numbers belong to one printer, so receipts met under the previous E01 must not match
    // items of the next.
    m_cupons.clear();
    if (q.next()) {
        m_codECF = q.value(0).toInt();
        // A printer with no decimals on record is read with two, the same as a new one.
        m_casasDecimais = q.value(1).isNull() ? 2 : q.value(1).toInt();
        q.finish();
        CarregaECF();
        return;
    }
    q.finish();
    m_codECF = ProximoCodigoGerador("Gen_ECF");
    m_casasDecimais = 2;
    ExecutaSQL(QStringLiteral("Insert into ECF (CodECF, ModeloECF, Serie) values (?, ?, ?)"), {m_codECF, r.Modelo, r.Serie}, m_db);
    // Needed for a new printer too: it has no rows to load, but the maps still hold those of the
    // previous one.
    CarregaECF();
}

// Loads the printer's stored reductions, totalizers and receipts once, so the handlers can test
// for existing rows in memory instead of querying for each line.
void TImportaMovimentoECF::CarregaECF() {
    m_cooReducoes.clear();
    m_reducaoPorCRZ.clear();
    m_totalizadores.clear();
    m_cupomPorCOO.clear();
    m_cupomPorCCF.clear();
    m_itensCupom.clear();
    QSqlQuery z = ExecutaSQL(QStringLiteral("Select CodReducao, COO, CRZ From ReducaoZ Where CodECF = ? Order by CodReducao"), {m_codECF}, m_db);
    while (z.next()) {
        m_cooReducoes.insert(z.value(1).toInt());
        const QString crz = z.value(2).toString();
        // Rows come in code order, so the lowest code wins: with reductions 10 and 15 sharing one
        // CRZ, totalizers attach to 10.
        if (!m_reducaoPorCRZ.contains(crz)) m_reducaoPorCRZ.insert(crz, z.value(0).toInt());
    }
    QSqlQuery t = ExecutaSQL(QStringLiteral("Select i.CodReducao, i.TotParcRedZ From ReducaoZItens i Join ReducaoZ r on r.CodReducao = i.CodReducao "
                                            "Where r.CodECF = ?"),
                             {m_codECF}, m_db);
    while (t.next()) m_totalizadores.insert(t.value(0).toString() + QLatin1Char('|') + t.value(1).toString());
    // By COO the first receipt, by CCF the latest.
    QSqlQuery c = ExecutaSQL(QStringLiteral("Select CodCupom, COO, CCF, Cancelado From CupomFiscal Where CodECF = ? Order by CodCupom"), {m_codECF},
                             m_db);
    while (c.next()) {
        // The second value tells whether the receipt is cancelled, which decides the totalizer of
        // its items.
        const std::pair<int, bool> cupom{c.value(0).toInt(), c.value(3).toString() == QLatin1String("S")};
        if (!m_cupomPorCOO.contains(c.value(1).toInt())) m_cupomPorCOO.insert(c.value(1).toInt(), cupom);
        m_cupomPorCCF.insert(c.value(2).toInt(), cupom);
    }
}

// Returns the item numbers already taken on a receipt, read from the database on first use. A
// receipt inserted in this run needs no query. The reference points into m_itensCupom, so use it
// before anything else is added there.
QSet<int>& TImportaMovimentoECF::ItensDoCupom(int codCupom) {
    auto it = m_itensCupom.find(codCupom);
    if (it != m_itensCupom.end()) return it.value();
    QSet<int> itens;
    if (!m_cuponsNovos.contains(codCupom)) {
        QSqlQuery& q = Consulta("e15i", QStringLiteral("Select Item From CupomFiscalItens Where CodCupom = ?"), m_db);
        q.addBindValue(codCupom);
        Executa(q);
        while (q.next()) itens.insert(q.value(0).toInt());
        q.finish();
    }
    return m_itensCupom.insert(codCupom, itens).value();
}

void TImportaMovimentoECF::ImportaE12(const QString& linha) {
    const TE12 r = LeE12(linha);
    ExigeECF();
    // Taken from the first E12 even when its reduction is already stored; CompletaGrandeTotal
    // starts from the last known total before this date.
    if (!m_primeiraData.isValid()) m_primeiraData = r.Data;
    // A reduction is recognised by its COO within the printer, and a stored one is left as it is.
    if (m_cooReducoes.contains(r.COO)) return;
    const double grandeTotal = GrandeTotalAnterior(r.COO);
    QSqlQuery& ins = Consulta("e12+",
                              QStringLiteral("Insert into ReducaoZ (CodReducao, CodECF, DataMovimento, COO, CRO, CRZ, VlrTotal, GrandeTotal) "
                                             "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                              m_db);
    const int codReducao = ProximoCodigoGerador("Gen_ReducaoZ");
    for (const QVariant& v : QVariantList{codReducao, m_codECF, r.Data.startOfDay(), r.COO, r.CRO, r.CRZ, r.VlrTotal, grandeTotal})
        ins.addBindValue(v);
    Executa(ins);
    m_cooReducoes.insert(r.COO);
    // Keeps the earlier reduction when a CRZ repeats, the same rule CarregaECF follows.
    if (!m_reducaoPorCRZ.contains(r.CRZ)) m_reducaoPorCRZ.insert(r.CRZ, codReducao);
    ++m_resultado.Reducoes;
}

// Finds the grand total for a new reduction. Type "S" reads PDVReducaoZ in the same database, "U"
// reads ReducaoZ in the point-of-sale database, and other types read the local ReducaoZ. A row
// with the same COO wins over the one just before it: for 501, rows 500 with 900.00 and 501 with
// 1000.00 give 1000.00. With neither, the result is 0, which CompletaGrandeTotal may fill later.
double TImportaMovimentoECF::GrandeTotalAnterior(int coo) {
    QString tabela = QStringLiteral("ReducaoZ");
    QSqlDatabase db = m_db;
    if (m_tipoPDV == QLatin1String("S")) {
        tabela = QStringLiteral("PDVReducaoZ");
    } else if (m_tipoPDV == QLatin1String("U")) {
        if (!m_pdv.isValid() || !m_pdv.isOpen())
            throw EOrvalis(QStringLiteral("Não foi possível conectar ao banco de dados do PDV para ler o grande total das reduções Z!"));
        db = m_pdv;
    }
    // The table name comes from the line above, never from outside.
    QSqlQuery& q = Consulta("gt",
                            QStringLiteral("Select COO, GrandeTotal From %1 Where COO = ? or COO = ?").arg(tabela), db);
    q.addBindValue(coo);
    q.addBindValue(coo - 1);
    Executa(q);
    std::optional<double> igual, anterior;
    while (q.next()) {
        const double gt = q.value(1).toDouble();
        if (q.value(0).toInt() == coo) {
            if (!igual) igual = gt;
        } else if (!anterior) {
            anterior = gt;
        }
    }
    q.finish();
    return igual ? *igual : anterior.value_or(0.0);
}

void TImportaMovimentoECF::ImportaE13(const QString& linha) {
    const TE13 r = LeE13(linha);
    ExigeECF();
    // The map holds both stored reductions and those inserted by E12 lines since the last E01, so
    // the E12 must come before its E13.
    const auto red = m_reducaoPorCRZ.constFind(r.CRZ);
    if (red == m_reducaoPorCRZ.constEnd())
        throw EOrvalis(QStringLiteral("Redução Z de CRZ %1 não encontrada para o totalizador %2!").arg(r.CRZ, r.Totalizador));
    const int codReducao = *red;
    // Must match the form built in CarregaECF, code and totalizer joined by a bar, such as
    // "10|01T1800".
    const QString chave = QString::number(codReducao) + QLatin1Char('|') + r.Totalizador;
    if (m_totalizadores.contains(chave)) return;
    // The map covers what was known when the printer was loaded; the condition in the statement
    // also covers a row visible since then. In that case no row is affected and the counter stays
    // put.
    QSqlQuery& ins = Consulta("e13+",
                              QStringLiteral("Insert into ReducaoZItens (CodReducao, TotParcRedZ, Valor) Select ?, ?, ? From RDB$Database "
                                             "Where not exists (Select 1 From ReducaoZItens Where CodReducao = ? and TotParcRedZ = ?)"),
                              m_db);
    for (const QVariant& v : QVariantList{codReducao, r.Totalizador, r.Valor, codReducao, r.Totalizador}) ins.addBindValue(v);
    Executa(ins);
    m_totalizadores.insert(chave);
    m_resultado.Totalizadores += ins.numRowsAffected() > 0 ? 1 : 0;
}

void TImportaMovimentoECF::ImportaE14(const QString& linha) {
    const TE14 r = LeE14(linha);
    ExigeECF();
    // The stored receipt is not rewritten, but its code and cancelled flag are noted under this
    // CCF, so that E15 lines can still add items it lacks.
    if (const auto existe = m_cupomPorCOO.constFind(r.COO); existe != m_cupomPorCOO.constEnd()) {
        m_cupons[r.CCF] = *existe;
        return;
    }
    const int codCupom = ProximoCodigoGerador("Gen_CupomFiscal");
    QSqlQuery& ins = Consulta("e14+",
                              QStringLiteral("Insert into CupomFiscal (CodCupom, CodECF, Data, COO, ValItens, Desconto, Acrescimo, Total, CCF, "
                                             "Cancelado) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              m_db);
    for (const QVariant& v : QVariantList{codCupom, m_codECF, r.Data.startOfDay(), r.COO, r.ValItens, r.Desconto, r.Acrescimo, r.Total,
                                          r.CCF, r.Cancelado})
        ins.addBindValue(v);
    Executa(ins);
    // The maps must learn the new receipt at once: m_cupons serves the items that follow, and the
    // other two stop a repeated E14 and resolve later lookups.
    m_cupons[r.CCF] = {codCupom, r.Cancelado == QLatin1String("S")};
    m_cupomPorCOO.insert(r.COO, m_cupons[r.CCF]);
    m_cupomPorCCF.insert(r.CCF, m_cupons[r.CCF]);
    m_cuponsNovos.insert(codCupom);
    ++m_resultado.Cupons;
}

void TImportaMovimentoECF::ImportaE15(const QString& linha) {
    const TE15 r = LeE15(linha);
    ExigeECF();
    auto it = m_cupons.find(r.CCF);
    // Receipts met in this file come first, then the latest stored one with the same CCF. A match
    // is copied into m_cupons, so the receipt's next items find it directly.
    if (it == m_cupons.end()) {
        const auto c = m_cupomPorCCF.constFind(r.CCF);
        if (c == m_cupomPorCCF.constEnd())
            throw EOrvalis(QStringLiteral("Cupom fiscal de CCF %1 não encontrado para o item %2!").arg(r.CCF).arg(r.Item));
        it = m_cupons.emplace(r.CCF, *c).first;
    }
    const auto [codCupom, cupomCancelado] = it->second;
    QSet<int>& itens = ItensDoCupom(codCupom);
    if (itens.contains(r.Item)) return;
    // Marked before the row is written, so a repeated line is passed over even while the first is
    // still queued.
    itens.insert(r.Item);
    const std::optional<double> preco = PrecoUnitario(r.PrecoBruto, m_casasDecimais);
    // The file line travels with the values because the insert happens later, when m_linha has
    // moved on. The values must follow the order of kColunasItem. A missing price goes as a null
    // typed double.
    m_itensPendentes.push_back({m_linha, {codCupom, r.Item, r.CodPro, r.Qtd, preco ? QVariant(*preco) : QVariant(QMetaType(QMetaType::Double)),
                                          r.Desconto, r.Total, TotalizadorItem(r.Totalizador, r.ItemCancelado, cupomCancelado)}});
}

namespace {
// Items per statement: one block of inserts instead of a round trip each.
constexpr size_t kItensPorBloco = 64;
// This order is shared by three places: these names, the types in kTiposItem and the values queued
// by ImportaE15. A new column must be added to all of them at the same position.
const char* const kColunasItem[] = {"CodCupom", "Item", "CodPro", "Qtd", "PreVenda", "Desconto", "TotalItem", "TotParcRedZ"};
// EXECUTE BLOCK needs a declared type for each parameter.
const char* const kTiposItem[] = {"INTEGER", "INTEGER", "BIGINT", "DOUBLE PRECISION", "DOUBLE PRECISION", "DOUBLE PRECISION",
                                  "DOUBLE PRECISION", "VARCHAR(7)"};

// The block's variables are written ": P0_1": with the blank the driver does not take them for
// placeholders of its own, and the engine reads them the same.
QString BlocoItens(size_t n) {
    // Two rows give sixteen parameters, P0_0 to P0_7 and then P1_0 to P1_7. GravaItensPendentes
    // binds in that same order, row by row.
    QStringList parametros, insercoes;
    QStringList colunas;
    for (const char* c : kColunasItem) colunas << QLatin1String(c);
    for (size_t r = 0; r < n; ++r) {
        QStringList valores;
        for (size_t k = 0; k < std::size(kColunasItem); ++k) {
            const QString p = QStringLiteral("P%1_%2").arg(r).arg(k);
            parametros << p + QLatin1Char(' ') + QLatin1String(kTiposItem[k]) + QStringLiteral(" = ?");
            valores << QStringLiteral(": ") + p;
        }
        insercoes << QStringLiteral("INSERT INTO CupomFiscalItens (%1) VALUES (%2);").arg(colunas.join(QStringLiteral(", ")),
                                                                                          valores.join(QStringLiteral(", ")));
    }
    return QStringLiteral("EXECUTE BLOCK (") + parametros.join(QStringLiteral(", ")) + QStringLiteral(") AS BEGIN\n") +
           insercoes.join(QLatin1Char('\n')) + QStringLiteral("\nEND");
}
}  // namespace

// Writes the queue in blocks: 150 queued rows would go as 64, 64 and 22. An empty queue does
// nothing.
void TImportaMovimentoECF::GravaItensPendentes() {
    for (size_t i = 0; i < m_itensPendentes.size(); i += kItensPorBloco) {
        const size_t n = std::min(kItensPorBloco, m_itensPendentes.size() - i);
        const QByteArray chave = n == kItensPorBloco ? QByteArrayLiteral("e15bloco") : QByteArrayLiteral("e15resto");
        auto it = m_consultas.find(chave);
        // The full block's text never changes, so its statement is kept. A shorter block depends
        // on n and is prepared again each time, replacing the previous one.
        if (it == m_consultas.end() || n != kItensPorBloco) it = m_consultas.insert_or_assign(chave, Prepara(BlocoItens(n), m_db)).first;
        QSqlQuery& q = it->second;
        for (size_t k = i; k < i + n; ++k)
            for (const QVariant& v : m_itensPendentes[k].Valores) q.addBindValue(v);
        try {
            Executa(q);
        } catch (const EOrvalis&) {
            // The block left nothing: its rows one by one name the line that is refused.
            QSqlQuery& um = Consulta("e15um", BlocoItens(1), m_db);
            // If every row passes when sent alone, the run simply goes on.
            for (size_t k = i; k < i + n; ++k) {
                for (const QVariant& v : m_itensPendentes[k].Valores) um.addBindValue(v);
                try {
                    Executa(um);
                } catch (const EOrvalis& e) {
                    throw EOrvalis(QStringLiteral("Linha %1: %2").arg(m_itensPendentes[k].Linha).arg(e.Mensagem()));
                }
            }
        }
        m_resultado.Itens += int(n);
    }
    m_itensPendentes.clear();
}

int TImportaMovimentoECF::CompletaGrandeTotal() {
    if (m_codECF == 0 || !m_primeiraData.isValid()) return 0;
    const QVariant d1 = ValorSQL(QStringLiteral("Select Max(DataMovimento) From ReducaoZ Where CodECF = ? and GrandeTotal > 0 and DataMovimento < ?"),
                                 {m_codECF, m_primeiraData.startOfDay()}, m_db);
    if (d1.isNull() || !d1.isValid()) return 0;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodReducao, GrandeTotal, VlrTotal From ReducaoZ Where CodECF = ? and DataMovimento >= ? "
                                            "Order by DataMovimento, CodReducao"),
                             {m_codECF, d1}, m_db);
    // The new values are gathered first and written only after the select is finished, so the
    // updates do not touch rows still being read.
    QList<std::pair<int, double>> novos;
    bool primeira = true;
    double g = 0;
    while (q.next()) {
        const double gt = q.value(1).toDouble(), vlr = q.value(2).toDouble();
        // The first row only supplies the base: its total already includes its own sales, so
        // VlrTotal is not added.
        if (primeira) {
            g = gt;
            primeira = false;
            continue;
        }
        // A row that has a total keeps it, but its sales still count towards the rows after it.
        if (gt == 0) novos.append({q.value(0).toInt(), g + vlr});
        g += vlr;
    }
    q.finish();
    // The condition on zero keeps a total that is already filled from being overwritten.
    QSqlQuery upd = Prepara(QStringLiteral("Update ReducaoZ Set GrandeTotal = ? Where CodReducao = ? and GrandeTotal = 0"), m_db);
    for (const auto& [codigo, valor] : novos) {
        upd.addBindValue(valor);
        upd.addBindValue(codigo);
        Executa(upd);
    }
    return novos.size();
}

// Runs the whole import. State is reset first, so nothing of an earlier run on the same object
// leaks in; any error leaves before Confirma is reached.
TResultadoMovimento TImportaMovimentoECF::Importa(const QStringList& linhas, const TProgressoMovimento& progresso) {
    m_resultado = {};
    m_resultado.Linhas = linhas.size();
    m_codECF = 0;
    m_primeiraData = QDate();
    m_cupons.clear();
    m_cuponsNovos.clear();
    m_itensPendentes.clear();
    // Next above last marks an empty range, so the first receipt fetches a new one.
    m_proximoCupom = 0;
    m_ultimoCupom = -1;
    m_tipoPDV = ValorSQL(QStringLiteral("Select TipoPDV From Config"), {}, m_db).toString().trimmed().toUpper();
    TTransacao t(m_db);
    // All three generators are aligned before the first line, because any handler may take a code
    // from them.
    AlinhaGerador("Gen_ECF", "ECF", "CodECF");
    AlinhaGerador("Gen_ReducaoZ", "ReducaoZ", "CodReducao");
    AlinhaGerador("Gen_CupomFiscal", "CupomFiscal", "CodCupom");
    for (int i = 0; i < linhas.size(); ++i) {
        const QString& linha = linhas.at(i);
        m_linha = i + 1;
        // Blank lines and other record types match no branch and are passed over, though they
        // still count in the line numbers.
        const QStringView tipo = QStringView(linha).left(3);
        try {
            if (tipo == QLatin1String("E01"))
                ImportaE01(linha);
            else if (tipo == QLatin1String("E12"))
                ImportaE12(linha);
            else if (tipo == QLatin1String("E13"))
                ImportaE13(linha);
            else if (tipo == QLatin1String("E14"))
                ImportaE14(linha);
            else if (tipo == QLatin1String("E15"))
                ImportaE15(linha);
        } catch (const EOrvalis& e) {
            throw EOrvalis(QStringLiteral("Linha %1: %2").arg(i + 1).arg(e.Mensagem()));
        }
        // Kept outside the try block: a refused item already names its own line, which can be
        // earlier than this one, and must not get a second prefix.
        if (m_itensPendentes.size() >= kItensPorBloco) GravaItensPendentes();
        if (progresso) progresso(i + 1, linhas.size());
    }
    // The last short block goes out here; the totals are completed next, and both must come before
    // the confirmation.
    GravaItensPendentes();
    m_resultado.Completadas = CompletaGrandeTotal();
    t.Confirma();
    // The "gt" statement depends on the type read from Config, so the next run must prepare it
    // afresh.
    m_consultas.clear();
    return m_resultado;
}

TResultadoMovimento ImportaMovimentoECF(const QString& arquivo, QSqlDatabase db, QSqlDatabase pdv, const TProgressoMovimento& progresso) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EOrvalis(QStringLiteral("Não foi possível abrir o arquivo %1!").arg(arquivo));
    // Latin-1 maps each byte to one character, so accented letters do not shift the fixed
    // positions.
    QStringList linhas = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
    // A leftover carriage return would count in the line's length and could hide a missing last
    // character. Only trailing empty lines are dropped; those in the middle stay, so reported line
    // numbers match the file.
    for (QString& l : linhas)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    while (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    TImportaMovimentoECF imp(db, pdv);
    return imp.Importa(linhas, progresso);
}

}  // namespace orv::ecf
