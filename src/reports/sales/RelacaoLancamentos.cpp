/*
 * Lists, edits and prints two parallel ledgers, sales by client and purchases by supplier, through
 * the same code. Def turns a TRelacao into the table, partner and label names from which the SQL
 * and messages are built. The list window checks its filter and reads through TModeloLancamentos,
 * which keeps the statement open and takes rows in blocks. The editor turns typed text into a
 * TLancamento, and changes or deletes a row only while it still holds the values that were loaded.
 * The printed list has its own filter, checks and query.
 */
#include "reports/sales/RelacaoLancamentos.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraDigitada.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "foundation/Sessao.h"
#include "reports/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"

namespace orv::relatorios::relacao {

namespace {

// These names are put into the SQL text itself, so they must stay constants of the program; what
// the user types goes in as parameters.
struct TDef {
    QString Tabela, Parceiro, TabelaParceiro, Nome, Rotulo, Invalido, NaoInformado, Titulo;
    int TituloColuna;
};

// Both definitions are static, so the returned reference stays valid. They are filled by position:
// a new field needs its value in the same place in both.
const TDef& Def(TRelacao r) {
    static const TDef vendas{QStringLiteral("RelVendas"),        QStringLiteral("CodCli"),
                             QStringLiteral("Clientes"),         QStringLiteral("NomeCli"),
                             QStringLiteral("Cliente"),          QStringLiteral("Cliente inválido!"),
                             QStringLiteral("Cliente não informado!"), QStringLiteral("RELATORIO DE RELAÇÃO DE VENDAS"),
                             38};
    static const TDef entradas{QStringLiteral("RelEntradas"),    QStringLiteral("CodFor"),
                               QStringLiteral("Fornecedores"),   QStringLiteral("NomeFor"),
                               QStringLiteral("Fornecedor"),     QStringLiteral("Fornecedor inválido!"),
                               QStringLiteral("Fornecedor não informado!"), QStringLiteral("RELATORIO DE RELAÇÃO DE ENTRADAS"),
                               37};
    return r == TRelacao::Vendas ? vendas : entradas;
}

QString TextoData(const QDate& d) { return d.isNull() ? QString() : d.toString(kFormatoData); }

// The null still carries its type, so an empty date or text is bound as NULL of that type and not
// as an untyped value.
QVariant DataOuNulo(const QDate& d) { return d.isNull() ? QVariant(QMetaType::fromType<QDate>()) : QVariant(d); }
QVariant TextoOuNulo(const QString& t) { return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t); }

bool DataInvalida(const QString& texto) {
    // A blank date is not invalid: it is an absent filter or field, and callers that need one test
    // for that themselves.
    if (TextoVazio(texto)) return false;
    try {
        DataDigitada(texto);
        return false;
    } catch (const EConversao&) {
        return true;
    }
}

// A filled code that is no number or names no partner.
bool ParceiroInvalido(TRelacao r, const QString& codigo, QSqlDatabase db) {
    if (codigo.trimmed().isEmpty()) return false;
    bool ok = false;
    const int cod = codigo.trimmed().toInt(&ok);
    // Text such as "12a", or a number too large for an int, is refused without asking the
    // database.
    if (!ok) return true;
    const TDef& d = Def(r);
    // Any row gives a value, so an invalid variant means that no partner has the code.
    return !ValorLeitura(QStringLiteral("Select First 1 1 From %1 Where %2 = ?").arg(d.TabelaParceiro, d.Parceiro), {cod}, db)
                .isValid();
}

}  // namespace

// ---- The list window -------------------------------------------------------------------------------

std::optional<TRecusa> ValidaFiltro(TRelacao r, const TFiltroRelacao& f, QSqlDatabase db) {
    const bool entradas = r == TRelacao::Entradas;
    // Refers to the filter's texts without copying them. The order of the entries is the order of
    // the checks, so with two bad dates the upper one is reported.
    const struct {
        const QString& texto;
        const char* controle;
        const char* mensagem;
        bool aviso;
    } datas[] = {
        {f.DataLancIni, "mseDataLancIni", "Data de lançamento inicial é inválida!", false},
        {f.DataLancFin, "mseDataLancFin", "Data de lançamento final é inválida!", false},
        {f.DataVencIni, "mseDataVencIni", "Data de vencimento inicial é inválida!", entradas},
        {f.DataVencFin, "mseDataVencFin", "Data de vencimento final é inválida!", false},
        {f.DataPagtoIni, "mseDataPagtoIni", "Data de pagamento inicial é inválida!", false},
        {f.DataPagtoFin, "mseDataPagtoFin", "Data de pagamento final é inválida!", false},
    };
    for (const auto& d : datas)
        if (DataInvalida(d.texto)) return TRecusa{QString::fromUtf8(d.mensagem), QString::fromLatin1(d.controle), d.aviso};
    // Left for last, as it is the one check that queries the database.
    if (ParceiroInvalido(r, f.CodParceiro, db))
        return TRecusa{Def(r).Invalido, entradas ? QStringLiteral("mseCodFor") : QStringLiteral("mseCodCli")};
    return std::nullopt;
}

namespace {

// The list's conditions, after its select and from lines.
void CondicoesRelacao(TConsultaRelatorio& q, const TDef& d, const TFiltroRelacao& f) {
    // Every entry has its partner (the foreign key): no join, so the list in key order is read
    // along the key's index without sorting the whole table first.
    q.Adiciona(QStringLiteral("from %1 a").arg(d.Tabela));
    // Always true, so that each filter can begin with "and" whether or not another came before it.
    q.Adiciona(QStringLiteral("Where 1 = 1"));
    q.FiltroData(QStringLiteral("and a.DataLanc >= :pDataLancIni"), f.DataLancIni);
    q.FiltroData(QStringLiteral("and a.DataLanc <= :pDataLancFin"), f.DataLancFin);
    q.FiltroData(QStringLiteral("and a.DataVenc >= :pDataVencIni"), f.DataVencIni);
    q.FiltroData(QStringLiteral("and a.DataVenc <= :pDataVencFin"), f.DataVencFin);
    q.FiltroData(QStringLiteral("and a.DataPagto >= :pDataPagtoIni"), f.DataPagtoIni);
    q.FiltroData(QStringLiteral("and a.DataPagto <= :pDataPagtoFin"), f.DataPagtoFin);
    // The wildcard is added to the parameter, so the number matches from its start: "12" finds
    // "123" but not "312".
    if (!f.NumDoc.trimmed().isEmpty()) q.FiltroValor(QStringLiteral("and a.NumDoc like :pNumDoc"), f.NumDoc.trimmed() + QLatin1Char('%'));
    q.FiltroInteiro(QStringLiteral("and a.%1 = :pCodParceiro").arg(d.Parceiro), f.CodParceiro);
    // Blank classifications are dropped first: with none left no parenthesis is opened, since an
    // empty one would not be valid SQL.
    QStringList cheias;
    for (const QString& c : f.Classificacoes)
        if (!c.trimmed().isEmpty()) cheias << c.trimmed();
    if (!cheias.isEmpty()) {
        q.Adiciona(QStringLiteral("and ("));
        // Each value gets its own parameter. Two classifications give "a.Classificacao like
        // :pClassificacao1" and "or a.Classificacao like :pClassificacao2" inside the parentheses.
        // No wildcard is added, so a text matches whole unless the user typed one.
        for (int i = 0; i < cheias.size(); ++i)
            q.FiltroValor(QStringLiteral("%1a.Classificacao like :pClassificacao%2").arg(i ? QStringLiteral("or ") : QString()).arg(i + 1),
                          cheias[i]);
        q.Adiciona(QStringLiteral(")"));
    }
}

// Reads by position in the select order of ConsultaRelacao; CarregaLancamento selects in another
// order and cannot share it.
TLancamento LeLancamento(const TLeituraSQL& l) {
    TLancamento x;
    x.CodLanc = l.Inteiro(0);
    x.DataLanc = l.Data(1);
    x.NumDoc = l.Texto(2);
    x.CodParceiro = l.Inteiro(3);
    x.Valor = l.Real(4);
    x.NomeParceiro = l.Texto(5);
    x.DataVenc = l.Data(6);
    x.Classificacao = l.Texto(7);
    x.DataPagto = l.Data(8);
    x.Observacao = l.Texto(9);
    return x;
}

}  // namespace

TConsultaRelatorio ConsultaRelacao(TRelacao r, const TFiltroRelacao& f) {
    const TDef& d = Def(r);
    TConsultaRelatorio q;
    q.Adiciona(QStringLiteral("Select a.CodLanc, a.DataLanc, a.NumDoc,"));
    // The name comes from a subselect, not a join, and must remain the sixth column: the ordering
    // by partner refers to it as 6.
    q.Adiciona(QStringLiteral("a.%1, a.Valor, (Select b.%2 From %3 b Where b.%1 = a.%1) as Nome, a.DataVenc, a.Classificacao,")
                   .arg(d.Parceiro, d.Nome, d.TabelaParceiro));
    q.Adiciona(QStringLiteral("a.DataPagto, a.Observacao"));
    CondicoesRelacao(q, d, f);
    // The code is appended to each ordering, so entries with the same date, document or value
    // always come in the same sequence. The null at 4 stands for the partner's name.
    static const char* const ordens[] = {"a.CodLanc", "a.DataLanc, a.CodLanc", "a.NumDoc, a.CodLanc", "a.DataVenc, a.CodLanc",
                                         nullptr, "a.Valor, a.CodLanc"};
    // An ordering out of range is brought to the nearest end, -1 to 0 and 9 to 5, so the table is
    // never read outside its bounds.
    const int o = qBound(0, f.Ordem, 5);
    q.Adiciona(QStringLiteral("Order by ") +
               (ordens[o] ? QString::fromLatin1(ordens[o]) : QStringLiteral("6, a.CodLanc")));
    return q;
}

QVector<TLancamento> ListaLancamentos(TRelacao r, const TFiltroRelacao& f, QSqlDatabase db) {
    QVector<TLancamento> v;
    TLeituraSQL l = ConsultaRelacao(r, f).Abre(db);
    while (l.Proxima()) v.push_back(LeLancamento(l));
    return v;
}

// Shares its conditions with the list, so the sum covers the same rows even while the window has
// read only the first of them.
double TotalRelacao(TRelacao r, const TFiltroRelacao& f, QSqlDatabase db) {
    TConsultaRelatorio q;
    q.Adiciona(QStringLiteral("Select Sum(a.Valor)"));
    CondicoesRelacao(q, Def(r), f);
    TLeituraSQL l = q.Abre(db);
    return l.Proxima() ? Arredonda(l.Real(0), 2) : 0.0;
}

double TotalLancamentos(const QVector<TLancamento>& l) {
    // Each value is rounded to whole cents before adding, so binary fractions do not build up:
    // 0.10 and 0.20 are added as 10 and 20 and give 0.30.
    qint64 centavos = 0;
    for (const TLancamento& x : l) centavos += qRound64(x.Valor * 100.0);
    return double(centavos) / 100.0;
}

QString TextoTotal(double total) { return QStringLiteral("TOTAL : ") + FormataFloat(QStringLiteral("########0.00"), total); }

TModeloLancamentos::TModeloLancamentos(TRelacao r, QObject* parent) : QAbstractTableModel(parent), m_relacao(r) {}
TModeloLancamentos::~TModeloLancamentos() = default;

void TModeloLancamentos::Define(QVector<TLancamento> linhas) {
    beginResetModel();
    // A statement left open by Abre would go on feeding rows of the old filter into the new list,
    // so it is dropped together with them.
    m_leitura.reset();
    m_linhas = std::move(linhas);
    endResetModel();
}

namespace {
// Rows read at a time. A result of 450 comes as 200 on opening, then 200, then 50 with the end.
constexpr int kTelaLancamentos = 200;
}

void TModeloLancamentos::Abre(const TFiltroRelacao& f, QSqlDatabase db) {
    // Opened before the model is touched: if the query throws, the rows shown stay as they were.
    auto leitura = std::make_unique<TLeituraSQL>(ConsultaRelacao(m_relacao, f).Abre(db));
    beginResetModel();
    m_linhas.clear();
    m_leitura = std::move(leitura);
    for (int i = 0; i < kTelaLancamentos; ++i) {
        if (!m_leitura->Proxima()) {
            // Closing the statement marks the list as complete. A result of exactly 200 rows
            // leaves it open, and the end is found by the next fetch.
            m_leitura.reset();
            break;
        }
        m_linhas.push_back(LeLancamento(*m_leitura));
    }
    endResetModel();
}

// The open statement is the sign that there may be more; a valid parent has no children in this
// flat table.
bool TModeloLancamentos::canFetchMore(const QModelIndex& pai) const { return !pai.isValid() && m_leitura != nullptr; }

void TModeloLancamentos::fetchMore(const QModelIndex& pai) {
    if (pai.isValid() || !m_leitura) return;
    // Read aside first, because the view must be told the exact range before the rows go in.
    QVector<TLancamento> novas;
    bool fim = false;
    for (int i = 0; i < kTelaLancamentos; ++i) {
        if (!m_leitura->Proxima()) {
            fim = true;
            break;
        }
        novas.push_back(LeLancamento(*m_leitura));
    }
    const int n = int(m_linhas.size());
    // The rows read, and the blank row once the statement is over.
    const int acrescimo = int(novas.size()) + (fim ? 1 : 0);
    // The range includes both ends: with 400 rows held, 50 read and the end reached, 51 rows are
    // announced, 400 to 450. An insertion of nothing is not announced.
    if (acrescimo > 0) beginInsertRows({}, n, n + acrescimo - 1);
    m_linhas += novas;
    // Closed between the two notices, so the blank row appears within the insertion just announced
    // for it.
    if (fim) m_leitura.reset();
    if (acrescimo > 0) endInsertRows();
}

// Ends because fetchMore closes the statement when it runs out of rows. For uses that need the
// whole list and not just what was scrolled to.
void TModeloLancamentos::LeTudo() {
    while (m_leitura) fetchMore();
}

QVariant TModeloLancamentos::data(const QModelIndex& i, int role) const {
    const TLancamento* l = Linha(i.row());
    // A position with no entry behind it, such as the blank closing row, shows empty cells.
    if (!l) return {};
    // The code and the value are aligned right, as numbers; the other columns keep the view's
    // default.
    if (role == Qt::TextAlignmentRole)
        return i.column() == 8 || i.column() == 1 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole) return {};
    switch (i.column()) {
    case 1: return QString::number(l->CodLanc);
    case 2: return l->Classificacao;
    case 3: return TextoData(l->DataLanc);
    case 4: return TextoData(l->DataVenc);
    case 5: return TextoData(l->DataPagto);
    case 6: return l->NomeParceiro.left(32);
    case 7: return l->NumDoc;
    case 8: return FormataFloat(QStringLiteral("###0.00"), l->Valor);
    default: return QString();
    }
}

QVariant TModeloLancamentos::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
    static const char* const t[] = {"", "Lançamento", "Classificação", "Data Lanc.", "Data Emissão", "Data Pagto.", nullptr,
                                    "Documento", "Valor"};
    if (section < 0 || section > 8) return {};
    // The null title at 6 is the partner's, which depends on the ledger: client or supplier.
    return t[section] ? QString::fromUtf8(t[section]) : Def(m_relacao).Rotulo;
}

// ---- The editor -------------------------------------------------------------------------------------

std::optional<TRecusa> ValidaLancamento(TRelacao r, const TLancamentoDigitado& d, TLancamento& s, QSqlDatabase db) {
    const TDef& def = Def(r);
    const QString codigo = r == TRelacao::Vendas ? QStringLiteral("mseCodCli") : QStringLiteral("mseCodFor");
    // Each typed date is paired with a reference to its field in s, so the loop writes straight
    // into the result.
    const struct {
        const QString& texto;
        QDate& destino;
        const char* controle;
    } datas[] = {{d.DataLanc, s.DataLanc, "mseDataLanc"}, {d.DataVenc, s.DataVenc, "mseDataVenc"}, {d.DataPagto, s.DataPagto, "mseDtPagto"}};
    for (const auto& x : datas) {
        // Cleared first, so that a date the user erased does not survive from an earlier content
        // of s.
        x.destino = QDate();
        if (TextoVazio(x.texto)) continue;
        if (DataInvalida(x.texto)) return TRecusa{QStringLiteral("Data inválida!"), QString::fromLatin1(x.controle)};
        x.destino = DataDigitada(x.texto);
    }
    // Tested after the loop, so a malformed date is reported before a missing one. The payment
    // date may stay empty.
    if (s.DataLanc.isNull()) return TRecusa{kMsgDataLancVazia, QStringLiteral("mseDataLanc")};
    if (s.DataVenc.isNull()) return TRecusa{kMsgDataVencVazia, QStringLiteral("mseDataVenc")};
    if (d.CodParceiro.trimmed().isEmpty()) return TRecusa{def.NaoInformado, codigo};
    if (ParceiroInvalido(r, d.CodParceiro, db)) return TRecusa{def.Invalido, codigo};
    // Converted without a check, as ParceiroInvalido has just proved the trimmed text to be a
    // number.
    s.CodParceiro = d.CodParceiro.trimmed().toInt();
    s.NumDoc = d.NumDoc.trimmed().toUpper().left(50);
    // Tested after trimming, so a document of blanks only counts as missing.
    if (s.NumDoc.isEmpty()) return TRecusa{QStringLiteral("Número do Documento não informado!"), QStringLiteral("mseNumDoc")};
    // An empty value is accepted as zero; only a text that cannot be read as an amount is refused.
    s.Valor = 0;
    if (!d.Valor.trimmed().isEmpty() && !LeValorDigitado(d.Valor, s.Valor))
        return TRecusa{QStringLiteral("Valor inválido!"), QStringLiteral("mseValor")};
    s.Valor = Arredonda(s.Valor, 2);
    s.Classificacao = d.Classificacao.trimmed().toUpper().left(50);
    s.Observacao = d.Observacao.trimmed();
    return std::nullopt;
}

// The left join still brings an entry whose partner is not found, with no name. Nothing is
// returned when the code no longer exists.
std::optional<TLancamento> CarregaLancamento(TRelacao r, int codLanc, QSqlDatabase db) {
    const TDef& d = Def(r);
    TLeituraSQL l(QStringLiteral("Select a.%1, a.DataLanc, a.CodLanc, a.NumDoc, a.Valor, a.DataVenc, a.DataPagto, a.Observacao,\n"
                                 "a.Classificacao, b.%2 From %3 a Left Join %4 b On b.%1 = a.%1 Where a.CodLanc = ?")
                      .arg(d.Parceiro, d.Nome, d.Tabela, d.TabelaParceiro),
                  {codLanc}, db);
    if (!l.Proxima()) return std::nullopt;
    TLancamento x;
    x.CodParceiro = l.Inteiro(0);
    x.DataLanc = l.Data(1);
    x.CodLanc = l.Inteiro(2);
    x.NumDoc = l.Texto(3);
    x.Valor = l.Real(4);
    x.DataVenc = l.Data(5);
    x.DataPagto = l.Data(6);
    x.Observacao = l.Texto(7);
    x.Classificacao = l.Texto(8);
    x.NomeParceiro = l.Texto(9);
    return x;
}

// Returns the code the database gave the new entry. It is read from the statement before the
// transaction is confirmed.
int IncluiLancamento(TRelacao r, const TLancamento& l, QSqlDatabase db) {
    const TDef& d = Def(r);
    int n = 0;
    try {
        TTransacao t(db);
        QSqlQuery q = ExecutaSQL(QStringLiteral("Insert into %1 (DataLanc, %2, NumDoc, Valor, Classificacao, DataVenc, DataPagto, Observacao)\n"
                                                "values (?, ?, ?, ?, ?, ?, ?, ?) returning CodLanc")
                                     .arg(d.Tabela, d.Parceiro),
                                 {l.DataLanc, l.CodParceiro, l.NumDoc, l.Valor, TextoOuNulo(l.Classificacao), DataOuNulo(l.DataVenc),
                                  DataOuNulo(l.DataPagto), TextoOuNulo(l.Observacao)},
                                 db);
        if (q.next()) n = q.value(0).toInt();
        t.Confirma();
    } catch (const EBancoDados& e) {
        // Database errors are passed on as the general exception with the same message, so callers
        // need not know the database type.
        throw EOrvalis(e.Mensagem());
    }
    return n;
}

namespace {

// The loaded row's columns, compared as stored: NULL and empty texts as the table keeps them.
QString CondicaoCarregado(const TDef& d) {
    // "is not distinct from" treats two NULLs as equal, whereas "=" would yield unknown and the
    // row would never match. It is used for the columns that may be empty.
    return QStringLiteral("Where CodLanc = ? And DataLanc = ? And %1 = ? And NumDoc is not distinct from ? And Valor = ?\n"
                          "And Classificacao is not distinct from ? And DataVenc is not distinct from ?\n"
                          "And DataPagto is not distinct from ? And Observacao is not distinct from ?")
        .arg(d.Parceiro);
}
// The nine values must follow the order of the placeholders in CondicaoCarregado, and they use the
// same conversion of empty to NULL as the saving does.
QVariantList ValoresCarregado(const TLancamento& c) {
    return {c.CodLanc, c.DataLanc, c.CodParceiro, TextoOuNulo(c.NumDoc), c.Valor, TextoOuNulo(c.Classificacao),
            DataOuNulo(c.DataVenc), DataOuNulo(c.DataPagto), TextoOuNulo(c.Observacao)};
}

// Runs a change that must touch exactly one row. None touched means that the entry was altered or
// deleted since it was loaded; the exception then leaves before Confirma is reached.
void UmaLinhaOuRecusa(const QString& sql, const QVariantList& valores, QSqlDatabase db) {
    try {
        TTransacao t(db);
        QSqlQuery q = ExecutaSQL(sql, valores, db);
        if (q.numRowsAffected() != 1) throw EOrvalis(kMsgAlteradoOutraEstacao);
        t.Confirma();
    } catch (const EBancoDados& e) {
        // Another workstation's change committed after ours began, or a key refused.
        if (ConflitoConcorrencia(e)) throw EOrvalis(kMsgAlteradoOutraEstacao);
        throw EOrvalis(e.Mensagem());
    }
}

}  // namespace

// c is the entry as loaded and n the new content. If two workstations load the same entry and both
// change it, the second finds no row with the old values and is refused instead of overwriting the
// first.
void AlteraLancamento(TRelacao r, const TLancamento& c, const TLancamento& n, QSqlDatabase db) {
    const TDef& d = Def(r);
    QVariantList v{n.DataLanc, n.CodParceiro, n.NumDoc, n.Valor, TextoOuNulo(n.Classificacao), DataOuNulo(n.DataVenc),
                   DataOuNulo(n.DataPagto), TextoOuNulo(n.Observacao)};
    // The eight new values fill the Set part and the nine loaded ones the condition; the
    // placeholders are positional, so this order is essential.
    v += ValoresCarregado(c);
    UmaLinhaOuRecusa(QStringLiteral("Update %1 Set DataLanc = ?, %2 = ?, NumDoc = ?, Valor = ?, Classificacao = ?, DataVenc = ?,\n"
                                    "DataPagto = ?, Observacao = ?\n")
                             .arg(d.Tabela, d.Parceiro) +
                         CondicaoCarregado(d),
                     v, db);
}

void ExcluiLancamento(TRelacao r, const TLancamento& c, QSqlDatabase db) {
    const TDef& d = Def(r);
    // Deletes under the same full comparison, so an entry changed elsewhere is not removed unseen.
    UmaLinhaOuRecusa(QStringLiteral("Delete from %1\n").arg(d.Tabela) + CondicaoCarregado(d), ValoresCarregado(c), db);
}

// ---- The printed list --------------------------------------------------------------------------------

std::optional<TRecusa> ValidaRelatorio(TRelacao r, const TFiltroRelatorioRelacao& f, QSqlDatabase db) {
    // Same pattern as ValidaFiltro: dates in the order of the entries, then the partner. The due
    // date fields are called dates of issue in the messages.
    const struct {
        const QString& texto;
        const char* controle;
        const char* mensagem;
    } datas[] = {
        {f.DataLancIni, "mseDataLancIni", "Data inicial inválida!"},
        {f.DataLancFin, "mseDataLancFin", "Data final inválida!"},
        {f.DataVencIni, "mseDataVencIni", "Data de emissão inicial inválida!"},
        {f.DataVencFin, "mseDataVencFin", "Data de emissão final inválida!"},
    };
    for (const auto& d : datas)
        if (DataInvalida(d.texto)) return TRecusa{QString::fromUtf8(d.mensagem), QString::fromLatin1(d.controle)};
    if (ParceiroInvalido(r, f.CodParceiro, db))
        return r == TRelacao::Vendas ? TRecusa{QStringLiteral("Cliente inválido!"), QStringLiteral("mseCodCli")}
                                     : TRecusa{QStringLiteral("Fornecedor inválido"), QStringLiteral("mseCodFor")};
    return std::nullopt;
}

TConsultaRelatorio ConsultaRelatorioRelacao(TRelacao r, const TFiltroRelatorioRelacao& f) {
    const TDef& d = Def(r);
    TConsultaRelatorio q;
    q.Adiciona(QStringLiteral("Select a.CodLanc, a.DataLanc, a.NumDoc,"));
    // Eight columns in all, read by position when printing; the partner's code is selected but not
    // printed.
    q.Adiciona(QStringLiteral("a.%1, a.Valor, b.%2, a.Classificacao, a.DataVenc").arg(d.Parceiro, d.Nome));
    q.Adiciona(QStringLiteral("from %1 a, %2 b").arg(d.Tabela, d.TabelaParceiro));
    // Here the partner is a true join, so an entry without one would not be printed.
    q.Adiciona(QStringLiteral("Where a.%1 = b.%1").arg(d.Parceiro));
    q.FiltroData(QStringLiteral("and a.DataLanc >= :pDataLancIni"), f.DataLancIni);
    q.FiltroData(QStringLiteral("and a.DataLanc <= :pDataLancFin"), f.DataLancFin);
    q.FiltroData(QStringLiteral("and a.DataVenc >= :pDataVencIni"), f.DataVencIni);
    q.FiltroData(QStringLiteral("and a.DataVenc <= :pDataVencFin"), f.DataVencFin);
    if (!f.NumDoc.trimmed().isEmpty()) q.FiltroValor(QStringLiteral("and a.NumDoc like :pNumDoc"), f.NumDoc.trimmed() + QLatin1Char('%'));
    q.FiltroInteiro(QStringLiteral("and a.%1 = :pCodParceiro").arg(d.Parceiro), f.CodParceiro);
    // The classification matches from its start, unlike in the list window, where the text is used
    // as typed.
    if (!f.Classificacao.trimmed().isEmpty())
        q.FiltroValor(QStringLiteral("and a.Classificacao like :pClassificacao"), f.Classificacao.trimmed() + QLatin1Char('%'));
    // These positions differ from the list window's: 2 is the due date, 3 the document, and 6 the
    // classification exists only here. The null at 4 is again the partner's name.
    static const char* const ordens[] = {"a.CodLanc", "a.DataLanc", "a.DataVenc", "a.NumDoc", nullptr, "a.Valor", "a.Classificacao"};
    const int o = qBound(0, f.Ordem, 6);
    // The code breaks ties in each ordering but the first, which is already by code.
    q.Adiciona(QStringLiteral("Order by ") + (ordens[o] ? QString::fromLatin1(ordens[o]) : QStringLiteral("b.") + d.Nome) +
               (o ? QStringLiteral(", a.CodLanc") : QString()));
    return q;
}

void ConfiguraRelatorioRelacao(TImpressoraTexto& rdp) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 64;
    rdp.Config.TamanhoQteColunas = 106;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.Orientacao = TOrientacao::poPortrait;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Gerado por RDprint");
}

void MontaRelatorioRelacao(TImpressoraTexto& rdp, TRelacao r, const TFiltroRelatorioRelacao& f, QSqlDatabase db) {
    const TDef& d = Def(r);
    TLeituraSQL q = ConsultaRelatorioRelacao(r, f).Abre(db);
    // The period line depends on the initial date alone; without a final date its place is filled
    // with an empty mask.
    const bool periodo = !TextoVazio(f.DataLancIni);
    const QString textoPeriodo = QStringLiteral("PERÍODO : ") + f.DataLancIni + QStringLiteral(" a ") +
                                 (TextoVazio(f.DataLancFin) ? QStringLiteral("  /  /    ") : f.DataLancFin);
    auto titulos = [&](TFluxoPagina& p, int l) {
        const struct {
            int coluna;
            QString texto;
        } t[] = {{1, QStringLiteral("Lancamento")}, {12, QStringLiteral("Classificacao")}, {27, QStringLiteral("Data lanc.")},
                 {39, QStringLiteral("Data venc.")}, {51, QStringLiteral("Documento")},    {62, d.Rotulo},
                 {99, QStringLiteral("Valor")}};
        for (const auto& x : t) p.Texto(l, x.coluna, x.texto);
        // Sets the position to the line below the titles, where the rows begin.
        p.DefineLinha(l + 1);
    };
    auto cabecalho = [&](TFluxoPagina& p, bool repetido) {
        p.CabecalhoProprio(QStringLiteral("ORVALIS VERSAO 6"), QStringLiteral("Pagina : "), d.Titulo);
        // Later pages begin the block one line lower than the first.
        if (periodo) p.Texto(repetido ? 7 : 6, 1, textoPeriodo);
        titulos(p, (periodo ? 8 : 7) + (repetido ? 1 : 0));
    };
    TFluxoPagina fluxo(rdp, 60);
    fluxo.Cabecalho = [&](TFluxoPagina& p) { cabecalho(p, false); };
    fluxo.Repeticao = [&](TFluxoPagina& p) { cabecalho(p, true); };
    fluxo.Inicia();
    qint64 centavos = 0;
    while (q.Proxima()) {
        const int l = fluxo.ProximaLinha();
        fluxo.Texto(l, 1, FormataAlinhado(QStringLiteral("##########"), q.Inteiro(0)));
        // Cut to the gap before the next column, so a long text never runs into it.
        fluxo.Texto(l, 12, q.Texto(6).left(14));
        fluxo.Texto(l, 27, TextoData(q.Data(1)));
        fluxo.Texto(l, 39, TextoData(q.Data(7)));
        // Ten characters from 51 end at 60 and leave 61 blank before the partner's name.
        fluxo.Texto(l, 51, q.Texto(2).left(10));
        fluxo.Texto(l, 62, q.Texto(5).left(30));
        fluxo.Valor(l, 95, QStringLiteral("######0.00"), q.Real(4));
        // Added in whole cents, as in TotalLancamentos, so the printed total agrees with the
        // printed values.
        centavos += qRound64(q.Real(4) * 100.0);
        fluxo.Avanca();
    }
    // The rule and the total are reserved together as a block of two lines. They are written for
    // an empty result too, with a total of zero.
    const int l = fluxo.Reserva(2);
    fluxo.Texto(l, 95, QStringLiteral("-----------"));
    fluxo.Valor(l + 1, 95, QStringLiteral("#####0.00"), double(centavos) / 100.0);
}

bool ImprimeRelatorioRelacao(TRelacao r, const TFiltroRelatorioRelacao& f, QSqlDatabase db) {
    // Builds the query once and drops it, so filters it cannot be built from end the run before a
    // printer is set up; the layout builds it again and opens it.
    if (!ConsultaValida([&] { ConsultaRelatorioRelacao(r, f); })) return false;
    TImpressoraTexto rdp;
    ConfiguraRelatorioRelacao(rdp);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& x) { MontaRelatorioRelacao(x, r, f, db); });
}

}  // namespace orv::relatorios::relacao
