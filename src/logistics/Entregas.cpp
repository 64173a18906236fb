/*
 * Keeps delivery runs and the sales orders they carry in step. A run in OrdemEntrega goes from
 * status A to R to F, and its stops are rows of Rotas numbered within the run. Writing functions
 * first take the run's row, the order's phase or both, on the condition that they still are what
 * the caller saw; otherwise EFaseAlterada refuses the step. They then insert flow lines and return
 * them. An order joining a run goes from AR to IR, to EE when the run leaves and to FN when it
 * closes. The remaining functions validate input or read lists for the screens.
 */
#include "logistics/Entregas.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"

#include <QSqlQuery>
#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace orv::logistica {

namespace {
const QString IR = QStringLiteral("IR"), EE = QStringLiteral("EE"), AR = QStringLiteral("AR"), AS = QStringLiteral("AS"),
              FN = QStringLiteral("FN"), PI = QStringLiteral("PI"), SI = QStringLiteral("SI");
// The position in this list is the code stored in Rotas.Status, and FinalizaEntrega tests 1, 2 and
// 5 by number. New results can go only at the end; reordering would change the meaning of stored
// rows.
const QStringList kResultados = {QStringLiteral("ENTREGUE"),        QStringLiteral("SEPARAÇÃO INCORRETA"),
                                 QStringLiteral("PEDIDO INCORRETO"), QStringLiteral("CLIENTE AUSENTE"),
                                 QStringLiteral("CLIENTE RECUSOU"),  QStringLiteral("OUTROS")};

QString MsgPVAlterado(int codPed) {
    return QStringLiteral("O PV %1 foi alterado por outro usuário! As listas serão atualizadas.").arg(codPed);
}
QString MsgRotaAlterada(int cod) {
    return QStringLiteral("A rota nº %1 foi alterada por outro usuário! As listas serão atualizadas.").arg(cod);
}
// A null that still carries the string type, for binding to a text column.
QVariant Nulo() { return QVariant(QMetaType(QMetaType::QString)); }
// Cuts after upper-casing because upper-casing can lengthen a text ("ß" becomes "SS"). Blank input
// is stored as null, not as an empty string.
QVariant Texto(const QString& t, int largura) {
    const QString s = t.trimmed().toUpper().left(largura);
    return s.isEmpty() ? Nulo() : QVariant(s);
}
// Zero means "no code" in the structures here, and is written as null so that tests such as
// "CodPed Is Not Null" work on the stops.
QVariant CodigoOuNulo(int c) { return c ? QVariant(c) : QVariant(QMetaType(QMetaType::Int)); }

// A null flag or a missing order counts as not cancelled.
bool Cancelado(int codPed, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select Cancelado From Pedidos Where CodPed = ?"), {codPed}, db).toString() == QLatin1String("S");
}

// The run's row taken while it has the status the list showed; `sets` may change it.
void TravaRota(int cod, const QString& status, QSqlDatabase db, const QString& sets = QStringLiteral("Status = Status"),
               const QVariantList& valores = {}) {
    // The placeholders of `sets` stand before those of the Where clause, so its values must come
    // first in the list. The default "Status = Status" changes nothing but still updates the row,
    // which is what holds it until the transaction ends.
    QVariantList v = valores;
    v << cod << status;
    // Zero rows means that the run is gone or has left the expected status; both are reported as
    // changed by somebody else.
    if (ExecutaSQL(QStringLiteral("Update OrdemEntrega Set %1 Where CodOrdemEntr = ? And Status = ?").arg(sets), v, db).numRowsAffected() != 1)
        throw EFaseAlterada(MsgRotaAlterada(cod));
}

// One phase step of an order carried by a run: the order must be in `fase`; a cancelled one is
// left alone (false), any other moved order refuses the whole step.
bool TravaPedidoDaRota(int codPed, const QString& fase, QSqlDatabase db) {
    // Zero is passed in place of a flow line because the stop stores only the order's number,
    // unlike the calls that bring a TFaseVista. The cancelled flag is read only after the phase
    // could not be taken.
    if (detalhe::TravaPedido(codPed, fase, 0, db)) return true;
    if (Cancelado(codPed, db)) return false;
    throw EFaseAlterada(MsgPVAlterado(codPed));
}

// Inserts one line per pair in the given order, then passes just the last one to FaseDoPedido. The
// sequence therefore matters: the phase the order should end in goes last. An empty list is not
// allowed, since last() needs an element.
TLinhasFluxo Linhas(int codPed, const QList<std::pair<QString, QString>>& fases, const QString& usuario, QSqlDatabase db) {
    TLinhasFluxo l;
    for (const auto& [fase, texto] : fases) l << detalhe::InsereLinha(codPed, fase, usuario, texto, 0, db);
    detalhe::FaseDoPedido(l.last(), db);
    return l;
}

int InsereParada(int codOrdemEntr, const TParada& p, QSqlDatabase db) {
    // Under the run's row lock: no other workstation takes a number of this run meanwhile.
    const int cod = ValorSQL(QStringLiteral("Select Coalesce(Max(CodRota), 0) + 1 From Rotas Where CodOrdemEntr = ?"), {codOrdemEntr}, db).toInt();
    ExecutaSQL(QStringLiteral("Insert into Rotas (CodOrdemEntr, CodRota, CodCli, CodFor, Nome, Endereco, Numero, Compl, Bairro, Cidade, "
                              "UF, CEP, CodPed, CodOrdem, Telefone) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {codOrdemEntr, cod, CodigoOuNulo(p.CodCli), CodigoOuNulo(p.CodFor), p.Nome.trimmed().toUpper().left(70),
                Texto(p.Endereco, 40), Texto(p.Numero, 5), Texto(p.Compl, 25), Texto(p.Bairro, 30), Texto(p.Cidade, 30),
                Texto(p.UF, 2), Texto(p.CEP, 8), CodigoOuNulo(p.CodPed), CodigoOuNulo(p.CodOrdem), Texto(p.Telefone, 15)},
               db);
    return cod;
}

// D1 inside the caller's transaction, the run already taken.
TInclusaoPV IncluiPVDentro(int codOrdemEntr, const TFaseVista& pv, const TParada& p, const QString& usuario, QSqlDatabase db) {
    // Unlike TravaPedidoDaRota this also demands the flow line the user saw, so an order that left
    // AR and came back since then is refused.
    if (!detalhe::TravaPedido(pv.CodPed, AR, pv.CodFluxo, db)) throw EFaseAlterada(MsgPVAlterado(pv.CodPed));
    // Delivery type C means that the customer collects the order, so it cannot go on a run.
    if (ValorSQL(QStringLiteral("Select TipoEntrega From Pedidos Where CodPed = ?"), {pv.CodPed}, db).toString() == QLatin1String("C"))
        throw EOrvalis(kMsgRetiradoCliente);
    // The order comes from `pv`, whatever the dialog left in `p`. Supplier and purchase order are
    // cleared so that a sales stop is never counted as a purchase stop; the customer code is kept.
    TParada parada = p;
    parada.CodPed = pv.CodPed;
    parada.CodFor = 0;
    parada.CodOrdem = 0;
    TInclusaoPV r;
    r.CodRota = InsereParada(codOrdemEntr, parada, db);
    r.Linhas = Linhas(pv.CodPed, {{IR, QString()}}, usuario, db);
    return r;
}

// True when at least one item names a supplier in CodForApanha. It is information for the caller
// and blocks nothing.
bool TemApanha(int codPed, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select First 1 1 From PedidosItens Where CodPed = ? And CodForApanha Is Not Null"), {codPed}, db).isValid();
}

struct TParadaGravada {
    int CodRota = 0, CodPed = 0;
};
// Read after TravaRota, so the stops cannot change under the caller's loop. CodPed is zero for a
// stop without a sales order.
QList<TParadaGravada> ParadasGravadas(int codOrdemEntr, QSqlDatabase db) {
    QList<TParadaGravada> l;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodRota, Coalesce(CodPed, 0) From Rotas Where CodOrdemEntr = ? Order By CodRota"),
                             {codOrdemEntr}, db);
    while (q.next()) l << TParadaGravada{q.value(0).toInt(), q.value(1).toInt()};
    return l;
}

// The delivery man of a typed code, read where it is written: unknown or inactive are refused.
QString NomeEntregador(const QString& codigo, QSqlDatabase db, int* cod) {
    // `cod` is written only on success; each refusal leaves through an exception before that.
    if (codigo.trimmed().isEmpty()) throw EOrvalis(kMsgInformeEntregador);
    const auto c = CodigoDigitado(codigo);
    if (!c) throw EOrvalis(QStringLiteral("Código do entregador não é um valor válido!"));
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select DesEntr, Ativo From Entregadores Where CodEntr = ?"), {*c}, db);
    if (!q.next()) throw EOrvalis(QStringLiteral("Entregador não cadastrado!"));
    // Only an explicit N is inactive; a null flag passes, as it does in CarregaEntregador.
    if (q.value(1).toString() == QLatin1String("N")) throw EOrvalis(QStringLiteral("Entregador inativo!"));
    *cod = *c;
    return q.value(0).toString();
}

// Tells a blank field from a typed zero: blank gives no value, "0" gives 0. Text that is not a
// number leaves as EConversao, which ValidaFinalizacao turns into a message for the right field.
std::optional<double> Km(const QString& t) {
    if (t.trimmed().isEmpty()) return std::nullopt;
    return LeValor(t);
}
}  // namespace

// Out-of-range codes give an empty text, including the -1 that ParadasDasRotas uses for a stop
// without a result.
QString TextoResultado(int codMot) { return codMot >= 0 && codMot < kResultados.size() ? kResultados.at(codMot) : QString(); }

// The inverse of TextoResultado. Outer blanks are ignored but case and accents must match:
// "OUTROS" gives 5, "outros" gives nothing.
std::optional<int> CodigoResultado(const QString& texto) {
    const int i = kResultados.indexOf(texto.trimmed());
    return i < 0 ? std::nullopt : std::optional<int>(i);
}

// The sales order wins over the purchase order, and a stop with neither is a loose one. CodPed
// 1234 gives "PV-1234".
QString DocumentoParada(const TParada& p) {
    if (p.CodPed) return QStringLiteral("PV-%1").arg(p.CodPed);
    if (p.CodOrdem) return QStringLiteral("OC-%1").arg(p.CodOrdem);
    return QStringLiteral("AVULSO");
}

// Fills the stop from the customer's record and adds the order number. Gives nothing if the order
// or its customer is not found.
std::optional<TParada> ParadaDoPedido(int codPed, QSqlDatabase db) {
    const QVariant cli = ValorSQL(QStringLiteral("Select CodCli From Pedidos Where CodPed = ?"), {codPed}, db);
    if (!cli.isValid()) return std::nullopt;
    auto p = ParadaDoCliente(cli.toInt(), db);
    if (p) p->CodPed = codPed;
    return p;
}

// A left join on the city keeps a customer without one; city and state then come out empty for the
// user to fill in.
std::optional<TParada> ParadaDoCliente(int codCli, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select c.CodCli, c.NomeCli, c.EndCli, c.NumEndCli, c.ComplEndCli, c.BairroCli, d.DescCidade, "
                                            "d.UF, c.CEPCli, c.Tel1Cli From Clientes c "
                                            "Left Join Cidades d on d.CodCidade = c.CodCidade Where c.CodCli = ?"),
                             {codCli}, db);
    if (!q.next()) return std::nullopt;
    TParada p;
    p.CodCli = q.value(0).toInt();
    p.Nome = q.value(1).toString();
    p.Endereco = q.value(2).toString();
    p.Numero = q.value(3).toString();
    p.Compl = q.value(4).toString();
    p.Bairro = q.value(5).toString();
    p.Cidade = q.value(6).toString();
    p.UF = q.value(7).toString();
    p.CEP = q.value(8).toString();
    p.Telefone = q.value(9).toString();
    return p;
}

namespace {
// Holds a reference to the caller's string, so a rule must not outlive the TParada it was built
// from. The validators below build and use the list within one expression.
struct TRegraParada {
    const QString& valor;
    const char* msg;
    const char* campo;
};
// The first rule whose field is empty, as the dialog's message and the field to go back to.
std::optional<TFalhaParceiro> PrimeiraFalta(std::initializer_list<TRegraParada> regras) {
    // Rules are tried in the order written, which should follow the order of the fields on the
    // dialog. Later gaps are reported only once the earlier ones are filled.
    for (const auto& r : regras)
        if (r.valor.trimmed().isEmpty())
            return TFalhaParceiro{QString::fromUtf8(r.msg), TTipoMensagem::Informacao, QString::fromLatin1(r.campo)};
    return std::nullopt;
}
}  // namespace

// City is not demanded here, while ValidaParadaOC does demand it.
std::optional<TFalhaParceiro> ValidaParadaPV(const TParada& p) {
    return PrimeiraFalta({{p.Nome, "Nome do cliente deve ser informado!", "Nome"},
                          {p.Endereco, "Endereço deve ser informado!", "Endereco"},
                          {p.Numero, "Número deve ser informado!", "Numero"},
                          {p.Bairro, "Bairro deve ser informado!", "Bairro"}});
}

int IncluiRota(const QString& observacao, QSqlDatabase db) {
    // Measured on the trimmed text because that is what Texto stores; without this test a longer
    // note would be cut without notice.
    if (observacao.trimmed().size() > 255) throw EOrvalis(QStringLiteral("A observação deve ter no máximo 255 caracteres!"));
    // GravaComChaveNova supplies the key and its result is the new run's number. The run starts in
    // status A, the one in which stops may be added or removed.
    return GravaComChaveNova(QStringLiteral("OrdemEntrega"), QStringLiteral("CodOrdemEntr"), [&](int chave) {
        ExecutaSQL(QStringLiteral("Insert into OrdemEntrega (CodOrdemEntr, DataEmitida, Observacao, Status) Values (?, Current_Timestamp, ?, 'A')"),
                   {chave, Texto(observacao, 255)}, db);
    }, 0, db);
}

void ExcluiRota(int codOrdemEntr, QSqlDatabase db) {
    RepeteEmConflito(db, [&] {
        // Taken before looking for stops: adding one needs the same row, so none can slip in
        // between the test and the delete.
        TravaRota(codOrdemEntr, QStringLiteral("A"), db);
        if (ValorSQL(QStringLiteral("Select First 1 1 From Rotas Where CodOrdemEntr = ?"), {codOrdemEntr}, db).isValid())
            throw EOrvalis(kMsgRotaComItens);
        ExecutaSQL(QStringLiteral("Delete From OrdemEntrega Where CodOrdemEntr = ?"), {codOrdemEntr}, db);
    });
}

// Adds a stop that has no sales order, so no flow line is written. IncluiParadaOC also ends here,
// which is why CodOrdem is kept and checked.
int IncluiParadaAvulsa(int codOrdemEntr, const TParada& p, QSqlDatabase db) {
    if (p.Nome.trimmed().isEmpty()) throw EOrvalis(QStringLiteral("Nome deve ser informado!"));
    TParada parada = p;
    // A sales order must come in through IncluiPVNaRota, which moves its phase; a number left in
    // here would put it on the run without that.
    parada.CodPed = 0;
    int cod = 0;
    try {
        RepeteEmConflito(db, [&] {
            TravaRota(codOrdemEntr, QStringLiteral("A"), db);
            // Looks at the stops of all runs, finished ones included: a purchase order goes on a
            // stop once. The run's lock does not cover other runs, so two stations can both pass
            // this test; the unique index then settles it in the handler below.
            if (parada.CodOrdem &&
                ValorSQL(QStringLiteral("Select First 1 1 From Rotas Where CodOrdem = ?"), {parada.CodOrdem}, db).isValid())
                throw EOrvalis(kMsgOrdemEmRota);
            cod = InsereParada(codOrdemEntr, parada, db);
        });
    } catch (const EBancoDados& e) {
        // Another workstation put the same purchase order on a stop meanwhile: the unique index says so.
        if (e.ChaveDuplicada() && e.TextoServidor().contains(QLatin1String("UK_ROTAS_CODORDEM"), Qt::CaseInsensitive))
            throw EOrvalis(kMsgOrdemEmRota);
        // Other database errors go on unchanged.
        throw;
    }
    return cod;
}

namespace {
// Expects the columns in the sequence of kColunasFornecedor: the code at 0, then nine texts at 1
// to 9. The pointer list must keep that same sequence.
TParada ParadaLida(TLeituraSQL& q) {
    TParada p;
    p.CodFor = q.Inteiro(0);
    QString* t[] = {&p.Nome, &p.Endereco, &p.Numero, &p.Compl, &p.Bairro, &p.Cidade, &p.UF, &p.CEP, &p.Telefone};
    for (int i = 0; i < 9; ++i) *t[i] = q.Texto(1 + i);
    return p;
}
// Runs on into the From clause and the join, so a query puts "Select " before it and its Where
// after it; the trailing blank is needed. The state comes from the city, or from the supplier's
// own record when there is no city.
const QString kColunasFornecedor = QStringLiteral(
    "f.CodFor, f.NomeFor, f.EndFor, f.NumEndFor, f.ComplEndFor, f.BairroFor, d.DescCidade, Coalesce(d.UF, f.CodUF), f.CEPFor, f.TelFor "
    "From Fornecedores f Left Join Cidades d on d.CodCidade = f.CodCidade ");
}  // namespace

std::optional<TParada> ParadaDoFornecedor(int codFor, QSqlDatabase db) {
    TLeituraSQL q(QStringLiteral("Select ") + kColunasFornecedor + QStringLiteral("Where f.CodFor = ?"), {codFor}, db);
    if (!q.Proxima()) return std::nullopt;
    return ParadaLida(q);
}

// Gives nothing only when the number is not a purchase order marked S. An order without a
// supplier, or whose supplier is not found, still gives a stop holding just its number, to be
// filled in by hand.
std::optional<TParada> ParadaDaOrdem(int codOrdem, QSqlDatabase db) {
    TLeituraSQL q(QStringLiteral("Select o.CodFor From PedidoDeCompra o Where o.CodPedCompra = ? And o.OrdemCompra = 'S'"), {codOrdem}, db);
    if (!q.Proxima()) return std::nullopt;
    TParada p;
    if (!q.Nulo(0))
        if (const auto f = ParadaDoFornecedor(q.Inteiro(0), db)) p = *f;
    p.CodOrdem = codOrdem;
    return p;
}

// The dialog shows the failure and returns to its field; IncluiParadaOC runs the same test again
// and throws the message.
std::optional<TFalhaParceiro> ValidaParadaOC(const TParada& p) {
    return PrimeiraFalta({{p.Nome, "Nome do fornecedor deve ser informado!", "Nome"},
                          {p.Endereco, "Endereço deve ser informado!", "Endereco"},
                          {p.Numero, "Número deve ser informado!", "Numero"},
                          {p.Bairro, "Bairro deve ser informado!", "Bairro"},
                          {p.Cidade, "Cidade deve ser informada!", "Cidade"}});
}

// Lists purchase orders that are on no stop, newest first. No number and supplier zero leave their
// filter out, while a number of zero does filter.
QList<TOrdemLivre> OrdensCompraLivres(std::optional<int> numero, int codFor, QSqlDatabase db) {
    QString sql = QStringLiteral("Select o.CodPedCompra, Coalesce(o.CodFor, 0), f.NomeFor, v.NomeVen, o.Data From PedidoDeCompra o "
                                 "Left Join Fornecedores f on f.CodFor = o.CodFor Left Join Vendedores v on v.CodVen = o.CodVen "
                                 "Where o.OrdemCompra = 'S' And Not Exists (Select 1 From Rotas r Where r.CodOrdem = o.CodPedCompra)");
    QVariantList v;
    if (numero) {
        // Each condition is added together with its value, so placeholders and values stay in the
        // same order.
        sql += QStringLiteral(" And o.CodPedCompra = ?");
        v << *numero;
    }
    if (codFor) {
        sql += QStringLiteral(" And o.CodFor = ?");
        v << codFor;
    }
    sql += QStringLiteral(" Order By o.Data Desc, o.CodPedCompra Desc");
    QList<TOrdemLivre> l;
    TLeituraSQL q(sql, v, db);
    while (q.Proxima()) l << TOrdemLivre{q.Inteiro(0), q.Inteiro(1), q.Texto(2), q.Texto(3), q.Valor(4).toDateTime()};
    return l;
}

// A purchase order is optional here: a supplier stop with CodOrdem zero skips the lookup. When one
// is given it must exist and be marked S.
int IncluiParadaOC(int codOrdemEntr, const TParada& p, QSqlDatabase db) {
    if (const auto f = ValidaParadaOC(p)) throw EOrvalis(f->Mensagem);
    TParada parada = p;
    // The dialog's structure may still hold a customer; a supplier stop must not carry one.
    parada.CodCli = 0;
    if (parada.CodOrdem &&
        !ValorSQL(QStringLiteral("Select 1 From PedidoDeCompra Where CodPedCompra = ? And OrdemCompra = 'S'"), {parada.CodOrdem}, db).isValid())
        throw EOrvalis(kMsgOrdemNaoEncontrada);
    return IncluiParadaAvulsa(codOrdemEntr, parada, db);
}

// Puts a sales order on an open run, moving it from AR to IR. The run is taken first and the order
// second, the same sequence as in the other steps that take both.
TInclusaoPV IncluiPVNaRota(int codOrdemEntr, const TFaseVista& pv, const TParada& p, const QString& usuario, QSqlDatabase db) {
    // A wrong order gets its own message here; without it the user would read that another station
    // had changed it.
    if (pv.Fase == PI) throw EOrvalis(kMsgPVIncorretoNaRota);
    if (const auto f = ValidaParadaPV(p)) throw EOrvalis(f->Mensagem);
    TInclusaoPV r;
    RepeteEmConflito(db, [&] {
        TravaRota(codOrdemEntr, QStringLiteral("A"), db);
        r = IncluiPVDentro(codOrdemEntr, pv, p, usuario, db);
    });
    // Read after the block has finished, as it plays no part in the decision.
    r.TemApanha = TemApanha(pv.CodPed, db);
    return r;
}

// Takes a stop off an open run and sends its order from IR back to AR. For a stop without an
// order, or with a cancelled one, only the row is deleted and the returned list is empty.
TLinhasFluxo ExcluiParada(int codOrdemEntr, int codRota, const QString& usuario, QSqlDatabase db) {
    TLinhasFluxo linhas;
    RepeteEmConflito(db, [&] {
        // The block may run again after a conflict, so lines collected by a failed attempt are
        // dropped first.
        linhas.clear();
        TravaRota(codOrdemEntr, QStringLiteral("A"), db);
        // Coalesce keeps two cases apart: no row at all gives an invalid value, a stop without a
        // sales order gives 0.
        const QVariant ped = ValorSQL(QStringLiteral("Select Coalesce(CodPed, 0) From Rotas Where CodOrdemEntr = ? And CodRota = ?"),
                                      {codOrdemEntr, codRota}, db);
        if (!ped.isValid()) throw EFaseAlterada(MsgRotaAlterada(codOrdemEntr));
        if (const int codPed = ped.toInt(); codPed && TravaPedidoDaRota(codPed, IR, db))
            linhas = Linhas(codPed, {{AR, QString()}}, usuario, db);
        ExecutaSQL(QStringLiteral("Delete From Rotas Where CodOrdemEntr = ? And CodRota = ?"), {codOrdemEntr, codRota}, db);
    });
    return linhas;
}

// Sends a run out: status A becomes R, and its orders go from IR to EE with the delivery man's
// name in the line. One order that has moved meanwhile refuses the whole departure.
TLinhasFluxo IniciaEntrega(int codOrdemEntr, const QString& codEntregador, const QString& observacao, const QString& usuario,
                           QSqlDatabase db) {
    if (codEntregador.trimmed().isEmpty()) throw EOrvalis(kMsgInformeEntregador);
    if (observacao.trimmed().size() > 255) throw EOrvalis(QStringLiteral("A observação deve ter no máximo 255 caracteres!"));
    TLinhasFluxo linhas;
    RepeteEmConflito(db, [&] {
        linhas.clear();
        int cod = 0;
        // Read inside the block so that a new attempt sees the delivery man's current record.
        const QString nome = NomeEntregador(codEntregador, db, &cod);
        TravaRota(codOrdemEntr, QStringLiteral("A"), db,
                  QStringLiteral("Status = 'R', CodEntr = ?, DataLiberacao = Current_Timestamp, Observacao = ?"),
                  {cod, Texto(observacao, 255)});
        const auto paradas = ParadasGravadas(codOrdemEntr, db);
        // Tested after the run is taken, when no stop can be added or removed. The status was
        // already updated above, so this relies on the exception undoing the block.
        if (paradas.isEmpty()) throw EOrvalis(kMsgRotaSemItens);
        for (const auto& p : paradas)
            if (p.CodPed && TravaPedidoDaRota(p.CodPed, IR, db))
                linhas << Linhas(p.CodPed, {{EE, QStringLiteral("Entregador: ") + nome.left(30)}}, usuario, db);
    });
    return linhas;
}

// Returns the first problem with the field to go back to, without touching the database.
// FinalizaEntrega calls it again and relies on it: after a pass, the code, both readings and every
// result text are known to convert.
std::optional<TFalhaParceiro> ValidaFinalizacao(const TFinalizacao& f) {
    const auto falha = [](const QString& m, const char* campo) {
        return TFalhaParceiro{m, TTipoMensagem::Aviso, QString::fromLatin1(campo)};
    };
    if (f.CodEntregador.trimmed().isEmpty()) return falha(kMsgInformeEntregador, "Entregador");
    if (!CodigoDigitado(f.CodEntregador)) return falha(QStringLiteral("Código do entregador não é um valor válido!"), "Entregador");
    std::optional<double> saida, chegada;
    try {
        saida = Km(f.KmSaida);
    } catch (const EConversao&) {
        return falha(QStringLiteral("Quilometragem de saída inválida!"), "KmSaida");
    }
    try {
        chegada = Km(f.KmChegada);
    } catch (const EConversao&) {
        return falha(QStringLiteral("Quilometragem de chegada inválida!"), "KmChegada");
    }
    // The readings come as a pair or not at all, so past these two lines either both are set or
    // both are blank.
    if (saida && !chegada) return falha(QStringLiteral("Informe a quilometragem de chegada!"), "KmChegada");
    if (chegada && !saida) return falha(QStringLiteral("Informe a quilometragem de saída!"), "KmSaida");
    // Compared as whole kilometres: 10.2 and 10.4 both round to 10 and are refused, 10.2 and 10.6
    // give 10 and 11 and pass.
    if (saida && chegada && std::round(*chegada) <= std::round(*saida))
        return falha(QStringLiteral("Quilometragem de chegada deve ser maior que quilometragem de saída!"), "KmChegada");
    if (f.Observacao.trimmed().size() > 255) return falha(QStringLiteral("A observação deve ter no máximo 255 caracteres!"), "Observacao");
    for (const auto& p : f.Paradas) {
        const auto c = CodigoResultado(p.Resultado);
        if (!c) return falha(QStringLiteral("Status inválido!: ") + p.Resultado, "Paradas");
        // Result 5 is "OUTROS", which says nothing by itself, so the note becomes mandatory.
        if (*c == 5 && f.Observacao.trimmed().isEmpty())
            return falha(QStringLiteral("Descreva o status do item ") + p.Documento + QStringLiteral(" na observação"), "Observacao");
    }
    return std::nullopt;
}

// Closes a run that is out: status R becomes F, each stop gets its result code and each order
// still in EE gets its closing lines. All of it goes through in one block or not at all.
TLinhasFluxo FinalizaEntrega(int codOrdemEntr, const TFinalizacao& f, const QString& usuario, const TConfigFluxo& c, QSqlDatabase db) {
    if (const auto falha = ValidaFinalizacao(f)) throw EOrvalis(falha->Mensagem);
    QHash<int, int> resultado;
    // Results are looked up by stop number below. The dereference relies on ValidaFinalizacao
    // having refused unknown texts.
    for (const auto& p : f.Paradas) resultado.insert(p.CodRota, *CodigoResultado(p.Resultado));
    const auto saida = Km(f.KmSaida), chegada = Km(f.KmChegada);
    const QString obs = f.Observacao.trimmed().toUpper();
    TLinhasFluxo linhas;
    RepeteEmConflito(db, [&] {
        linhas.clear();
        int cod = 0;
        {
            // Unknown codes are refused; one made inactive after the run left still closes it.
            const auto e = CodigoDigitado(f.CodEntregador);
            if (!ValorSQL(QStringLiteral("Select 1 From Entregadores Where CodEntr = ?"), {*e}, db).isValid())
                throw EOrvalis(QStringLiteral("Entregador não cadastrado!"));
            cod = *e;
        }
        // Blank readings are stored as null, not as zero. The delivery man is written again
        // because the closing dialog may name another one than the departure did.
        TravaRota(codOrdemEntr, QStringLiteral("R"), db,
                  QStringLiteral("Status = 'F', CodEntr = ?, DataFechada = Current_Timestamp, KmSaida = ?, KmChegada = ?, Observacao = ?"),
                  {cod, saida ? QVariant(*saida) : QVariant(QMetaType(QMetaType::Double)),
                   chegada ? QVariant(*chegada) : QVariant(QMetaType(QMetaType::Double)), obs.isEmpty() ? Nulo() : QVariant(obs)});
        const auto paradas = ParadasGravadas(codOrdemEntr, db);
        for (const auto& p : paradas) {
            // A stop the dialog did not show was added elsewhere: the dialog's copy is stale.
            if (!resultado.contains(p.CodRota)) throw EFaseAlterada(MsgRotaAlterada(codOrdemEntr));
            const int r = resultado.value(p.CodRota);
            // The result is kept for stops without a sales order and for cancelled orders too, so
            // it is written before the test that skips them.
            ExecutaSQL(QStringLiteral("Update Rotas Set Status = ? Where CodOrdemEntr = ? And CodRota = ?"), {r, codOrdemEntr, p.CodRota}, db);
            if (!p.CodPed || !TravaPedidoDaRota(p.CodPed, EE, db)) continue;
            // The closing text column is 50 wide; the run keeps the whole note.
            QList<std::pair<QString, QString>> fases{{FN, r == 5 ? obs.left(50) : TextoResultado(r)}};
            // FN closes this trip in both cases and the added phase is where the order stays.
            // Result 1 gives FN and then AS, or AR when separation is not in use; result 2 gives
            // FN and then PI, where TrocaPV can pick it up. The other results end in FN.
            if (r == 1) fases.append({c.TemSeparacao() ? AS : AR, QString()});
            if (r == 2) fases.append({PI, QString()});
            linhas << Linhas(p.CodPed, fases, usuario, db);
        }
    });
    return linhas;
}

// Undoes a departure: the run goes from R to A, losing delivery man and departure time, and its
// orders go from EE back to IR. Its stops and note are kept, so it can be changed and sent out
// again.
TLinhasFluxo ReiniciaRota(int codOrdemEntr, const QString& usuario, QSqlDatabase db) {
    TLinhasFluxo linhas;
    RepeteEmConflito(db, [&] {
        linhas.clear();
        TravaRota(codOrdemEntr, QStringLiteral("R"), db, QStringLiteral("Status = 'A', CodEntr = Null, DataLiberacao = Null"));
        for (const auto& p : ParadasGravadas(codOrdemEntr, db))
            if (p.CodPed && TravaPedidoDaRota(p.CodPed, EE, db)) linhas << Linhas(p.CodPed, {{IR, QString()}}, usuario, db);
    });
    return linhas;
}

// Sends an order waiting in AR back to separation. It writes two lines: SI records the reason and
// AS, being last, is the phase the order stays in.
TLinhasFluxo VoltaSeparacao(const TFaseVista& pv, const QString& usuario, const TConfigFluxo& c, QSqlDatabase db) {
    if (c.TemEntrSep != QLatin1String("A")) throw EOrvalis(QStringLiteral("A separação não está em uso!"));
    TLinhasFluxo linhas;
    RepeteEmConflito(db, [&] {
        // The phase in `pv` is tested before the database is asked, so a row of the list in
        // another phase is refused without a lock.
        if (pv.Fase != AR || !detalhe::TravaPedido(pv.CodPed, AR, pv.CodFluxo, db)) throw EFaseAlterada(MsgPVAlterado(pv.CodPed));
        linhas = Linhas(pv.CodPed, {{SI, QStringLiteral("SEPARAÇÃO INCORRETA")}, {AS, QString()}}, usuario, db);
    });
    return linhas;
}

// Ends an order without a run, for a customer who takes it at the counter. It accepts AR, or PI as
// long as PvSub is empty; a refusal is reported as a change by another user.
TLinhasFluxo ClienteRetira(const TFaseVista& pv, const QString& usuario, QSqlDatabase db) {
    TLinhasFluxo linhas;
    RepeteEmConflito(db, [&] {
        // A wrong order that has its substitute is no longer the dispatcher's.
        const bool ok = (pv.Fase == AR || pv.Fase == PI) && detalhe::TravaPedido(pv.CodPed, pv.Fase, pv.CodFluxo, db) &&
                        (pv.Fase == AR || !ValorSQL(QStringLiteral("Select PvSub From Pedidos Where CodPed = ? And PvSub Is Not Null"),
                                                    {pv.CodPed}, db).isValid());
        if (!ok) throw EFaseAlterada(MsgPVAlterado(pv.CodPed));
        linhas = Linhas(pv.CodPed, {{FN, QStringLiteral("ENTREGUE AO CLIENTE")}}, usuario, db);
    });
    return linhas;
}

// Replaces a wrong order with another one on an open run. Marking the wrong order and adding the
// stop share one block, so the wrong order is not marked if its substitute cannot be placed.
TInclusaoPV TrocaPV(const TFaseVista& errado, int codOrdemEntr, const TFaseVista& substituto, const TParada& p, const QString& usuario,
                    QSqlDatabase db) {
    if (errado.CodPed == substituto.CodPed) throw EOrvalis(QStringLiteral("O PV substituto deve ser outro pedido!"));
    // Tested on the row the user saw; IncluiPVDentro checks again against the database, with the
    // lock.
    if (substituto.Fase != AR) throw EOrvalis(QStringLiteral("PV %1 não encontrado!").arg(substituto.CodPed));
    if (const auto f = ValidaParadaPV(p)) throw EOrvalis(f->Mensagem);
    TInclusaoPV r;
    RepeteEmConflito(db, [&] {
        TravaRota(codOrdemEntr, QStringLiteral("A"), db);
        // A single update both tests and marks: it changes no row if the order left PI, already
        // has a substitute, got a newer flow line or was cancelled. "Is Distinct From" lets a null
        // flag through, where "<> 'S'" would drop it.
        if (ExecutaSQL(QStringLiteral("Update Pedidos Set PvSub = ? Where CodPed = ? And Fase = 'PI' And PvSub Is Null And CodFluxo = ? "
                                      "And Cancelado Is Distinct From 'S'"),
                       {substituto.CodPed, errado.CodPed, errado.CodFluxo}, db)
                .numRowsAffected() != 1)
            throw EFaseAlterada(MsgPVAlterado(errado.CodPed));
        r = IncluiPVDentro(codOrdemEntr, substituto, p, usuario, db);
    });
    r.TemApanha = TemApanha(substituto.CodPed, db);
    return r;
}

// The dispatcher's list: orders ready in AR plus wrong ones still without a substitute, which
// leave it once TrocaPV fills PvSub. The district is added after the shared columns, so their
// positions do not move.
QList<TPedidoFluxo> PedidosParaEntrega(QSqlDatabase db) {
    return detalhe::LePedidosFluxo(QStringLiteral("Select ") + detalhe::kColunasPedidoFluxo +
                                       QStringLiteral(", b.DescBairro From Pedidos p Join PedidosFluxo f on f.CodFluxo = p.CodFluxo "
                                                      "Left Join Clientes c on c.CodCli = p.CodCli Left Join Bairros b on b.CodBairro = c.CodBairroEnt "
                                                      "Where (p.Fase = 'AR' Or (p.Fase = 'PI' And p.PvSub Is Null)) "
                                                      "And p.Cancelado Is Distinct From 'S' Order By c.NomeCli, p.CodPed"),
                                   db, true);
}

namespace {
// `onde` is the whole Where clause and goes into the text as it is, so callers pass fixed
// conditions and put values in `valores`. The left join keeps runs that have no delivery man yet.
QList<TRota> LeRotas(const QString& onde, const QVariantList& valores, QSqlDatabase db) {
    QList<TRota> l;
    TLeituraSQL q(QStringLiteral("Select o.CodOrdemEntr, Coalesce(o.CodEntr, 0), o.Status, e.DesEntr, o.Observacao, o.DataEmitida, "
                                 "o.DataLiberacao, o.DataFechada, o.KmSaida, o.KmChegada From OrdemEntrega o "
                                 "Left Join Entregadores e on e.CodEntr = o.CodEntr Where ") +
                      onde + QStringLiteral(" Order By o.CodOrdemEntr"),
                  valores, db);
    while (q.Proxima()) {
        TRota r;
        r.Codigo = q.Inteiro(0);
        r.CodEntr = q.Inteiro(1);
        r.Status = q.Texto(2);
        r.Entregador = q.Texto(3);
        r.Observacao = q.Texto(4);
        r.Emitida = q.Valor(5).toDateTime();
        r.Liberacao = q.Valor(6).toDateTime();
        r.Fechada = q.Valor(7).toDateTime();
        r.KmSaida = q.Real(8);
        r.KmChegada = q.Real(9);
        l << r;
    }
    return l;
}
}  // namespace

QList<TRota> RotasAtuais(QSqlDatabase db) {
    // Finished runs stay on the list until the end of the day they closed, by the database's date.
    // The Or holds because nothing is added to the clause after it; a further And would need
    // brackets around the whole.
    return LeRotas(QStringLiteral("o.Status In ('A', 'R') Or (o.Status = 'F' And o.DataFechada >= Current_Date)"), {}, db);
}

// Lists finished runs by the day they were issued, not the day they closed. A missing start means
// 1900 and a missing end means tomorrow.
QList<TRota> RotasFinalizadas(const TFiltroRotas& f, QSqlDatabase db) {
    const QDate de = f.De.isValid() ? f.De : QDate(1900, 1, 1);
    const QDate ate = f.Ate.isValid() ? f.Ate : QDate::currentDate().addDays(1);
    QString onde = QStringLiteral("o.Status = 'F' And o.DataEmitida >= ? And o.DataEmitida < ?");
    // Both days count in full: the upper limit is midnight of the day after `ate` and is excluded.
    // With `ate` on the 10th, a run issued on the 10th at 23:59 is in and one of the 11th at 00:00
    // is out.
    QVariantList v{QDateTime(de, QTime(0, 0)), QDateTime(ate.addDays(1), QTime(0, 0))};
    // Zero switches a filter off. The customer is matched only on stops with a sales order and the
    // supplier only on stops with a purchase order, so loose stops do not bring a run in.
    const struct {
        int valor;
        const char* condicao;
    } filtros[] = {
        {f.CodEntr, " And o.CodEntr = ?"},
        {f.CodCli, " And Exists (Select 1 From Rotas r Where r.CodOrdemEntr = o.CodOrdemEntr And r.CodPed Is Not Null And r.CodCli = ?)"},
        {f.CodFor, " And Exists (Select 1 From Rotas r Where r.CodOrdemEntr = o.CodOrdemEntr And r.CodOrdem Is Not Null And r.CodFor = ?)"},
        {f.CodPed, " And Exists (Select 1 From Rotas r Where r.CodOrdemEntr = o.CodOrdemEntr And r.CodPed = ?)"},
    };
    for (const auto& c : filtros)
        if (c.valor) {
            onde += QLatin1String(c.condicao);
            v << c.valor;
        }
    return LeRotas(onde, v, db);
}

QList<TPedidoFiltro> PedidosDoFiltro(int codCli, int codPed, QSqlDatabase db) {
    // Without this test the query below would have no filter and would read the whole table.
    if (!codCli && !codPed) throw EOrvalis(kMsgInformeClienteOuPV);
    // "1 = 1" lets both optional conditions start with And. The total adds expenses and freight,
    // and each null part counts as zero so that it does not void the sum.
    QString sql = QStringLiteral("Select CodPed, Data, Hora, Coalesce(TotalPed, 0) + Coalesce(ValDespAce, 0) + Coalesce(ValFrete, 0) "
                                 "From Pedidos Where 1 = 1");
    QVariantList v;
    if (codCli) {
        sql += QStringLiteral(" And CodCli = ?");
        v << codCli;
    }
    if (codPed) {
        sql += QStringLiteral(" And CodPed = ?");
        v << codPed;
    }
    QList<TPedidoFiltro> l;
    TLeituraSQL q(sql + QStringLiteral(" Order By CodPed Desc"), v, db);
    while (q.Proxima()) l << TPedidoFiltro{q.Inteiro(0), q.Data(1), q.Valor(2).toTime(), q.Real(3)};
    return l;
}

// One query per run keeps the result in the sequence of `rotas`, with the stops of each run by
// number. An empty list gives an empty result.
QList<TParadaRota> ParadasDasRotas(const QList<int>& rotas, QSqlDatabase db) {
    QList<TParadaRota> l;
    for (int cod : rotas) {
        TLeituraSQL q(QStringLiteral("Select CodOrdemEntr, CodRota, Coalesce(CodCli, 0), Coalesce(CodFor, 0), Coalesce(CodPed, 0), "
                                     "Coalesce(CodOrdem, 0), Nome, Endereco, Numero, Compl, Bairro, Cidade, UF, CEP, Telefone, "
                                     "Coalesce(Status, -1) From Rotas Where CodOrdemEntr = ? Order By CodRota"),
                      {cod}, db);
        while (q.Proxima()) {
            TParadaRota p;
            p.CodOrdemEntr = q.Inteiro(0);
            p.CodRota = q.Inteiro(1);
            p.CodCli = q.Inteiro(2);
            p.CodFor = q.Inteiro(3);
            p.CodPed = q.Inteiro(4);
            p.CodOrdem = q.Inteiro(5);
            // Nine texts at columns 6 to 14, in the sequence of the Select. The status follows at
            // 15 as -1 when null, because 0 already means "ENTREGUE".
            QString* t[] = {&p.Nome, &p.Endereco, &p.Numero, &p.Compl, &p.Bairro, &p.Cidade, &p.UF, &p.CEP, &p.Telefone};
            for (int i = 0; i < 9; ++i) *t[i] = q.Texto(6 + i);
            p.Status = q.Inteiro(15);
            l << p;
        }
    }
    return l;
}

// Matches finished orders on the order's own date. Just the four fields read here are filled; the
// rest of TPedidoFluxo keeps its initial values.
QList<TPedidoFluxo> PedidosRetirados(const QDate& dia, QSqlDatabase db) {
    QList<TPedidoFluxo> l;
    TLeituraSQL q(QStringLiteral("Select p.CodPed, p.Data, c.NomeCli, p.TotalPed From Pedidos p Left Join Clientes c on c.CodCli = p.CodCli "
                                 "Where p.Fase = 'FN' And p.Cancelado Is Distinct From 'S' And p.Data = ? Order By p.CodPed Desc"),
                  QVariantList{dia}, db);
    while (q.Proxima()) {
        TPedidoFluxo p;
        p.CodPed = q.Inteiro(0);
        p.Data = q.Data(1);
        p.NomeCli = q.Texto(2);
        p.TotalPed = q.Real(3);
        l << p;
    }
    return l;
}

// The left joins keep an item on the list even when its product, description or manufacturer is
// not found.
QList<TItemFluxo> ItensDoPedido(int codPed, QSqlDatabase db) {
    QList<TItemFluxo> l;
    TLeituraSQL q(QStringLiteral("Select i.CodPed, i.CodPro, pr.CodProFabr, d.DescDescPro, fb.DesFabr, i.Qtd, i.PreVenda, i.Desconto "
                                 "From PedidosItens i Left Join Produtos pr on pr.CodPro = i.CodPro "
                                 "Left Join DescProd d on d.CodDescPro = pr.CodDescPro Left Join Fabricantes fb on fb.CodFabr = pr.CodFabr "
                                 "Where i.CodPed = ? Order By i.CodPro"),
                  {codPed}, db);
    while (q.Proxima()) {
        TItemFluxo i;
        i.CodPed = q.Inteiro(0);
        i.CodPro = q.Inteiro(1);
        i.CodProFabr = q.Texto(2);
        i.Descricao = q.Texto(3);
        i.Fabricante = q.Texto(4);
        i.Qtd = q.Real(5);
        i.PreVenda = q.Real(6);
        i.Desconto = q.Real(7);
        l << i;
    }
    return l;
}

// ---- Delivery men ---------------------------------------------------------------------------------

std::optional<TEntregador> CarregaEntregador(int codigo, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodEntr, DesEntr, Endereco, Bairro, Cidade, CodUF, CEP, Telefone, Celular, CIEntr, "
                                            "CPFEntr, Ativo, PlacaMoto, CidadeMoto, UFMoto, Observacao From Entregadores Where CodEntr = ?"),
                             {codigo}, db);
    if (!q.next()) return std::nullopt;
    TEntregador e;
    e.Codigo = q.value(0).toInt();
    // Ten texts at columns 1 to 10, in the sequence of the Select; a column inserted among them
    // shifts this list and the fixed positions after it.
    QString* campos[] = {&e.Nome, &e.Endereco, &e.Bairro, &e.Cidade, &e.UF, &e.CEP, &e.Telefone, &e.Celular, &e.Identidade, &e.CPF};
    for (int i = 0; i < 10; ++i) *campos[i] = q.value(i + 1).toString();
    e.Ativo = q.value(11).toString() != QLatin1String("N");
    e.Placa = q.value(12).toString();
    e.CidadeMoto = q.value(13).toString();
    e.UFMoto = q.value(14).toString();
    e.Observacao = q.value(15).toString();
    return e;
}

std::optional<TFalhaParceiro> ValidaEntregador(QChar modo, const QString& codigo, const TEntregador& e) {
    if (modo != QLatin1Char('I') && !CodigoDigitado(codigo))
        return TFalhaParceiro{QStringLiteral("Código do entregador não é um valor válido!"), TTipoMensagem::Erro, QStringLiteral("Codigo")};
    if (e.Nome.trimmed().isEmpty())
        return TFalhaParceiro{QStringLiteral("Nome do entregador deve ser informada!"), TTipoMensagem::Aviso, QStringLiteral("Nome")};
    return std::nullopt;
}

int GravaEntregador(QChar modo, const TEntregador& e, QSqlDatabase db) {
    if (const auto f = ValidaEntregador(modo, QString::number(e.Codigo), e)) throw EOrvalis(f->Mensagem);
    QString cpf = e.CPF;
    // "123.456.789-09" becomes "12345678909", which fits the 11 characters; with its punctuation
    // it would be cut.
    cpf.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    const QVariantList valores{Texto(e.Nome, 40),   Texto(e.Endereco, 40), Texto(e.Bairro, 30),     Texto(e.Cidade, 30),
                               Texto(e.UF, 2),      Texto(e.CEP, 8),       Texto(e.Telefone, 15),   Texto(e.Celular, 15),
                               Texto(e.Identidade, 15), Texto(cpf, 11),    e.Ativo ? QStringLiteral("S") : QStringLiteral("N"),
                               Texto(e.Placa, 8),   Texto(e.CidadeMoto, 30), Texto(e.UFMoto, 2),    Texto(e.Observacao, 255)};
    // Shared by the insert and the update. The 15 names must keep the sequence of `valores`, and
    // the insert has 16 placeholders because the key goes first.
    const QString colunas = QStringLiteral("DesEntr, Endereco, Bairro, Cidade, CodUF, CEP, Telefone, Celular, CIEntr, CPFEntr, Ativo, "
                                           "PlacaMoto, CidadeMoto, UFMoto, Observacao");
    try {
        if (modo == QLatin1Char('I'))
            return GravaComChaveNova(QStringLiteral("Entregadores"), QStringLiteral("CodEntr"), [&](int chave) {
                ExecutaSQL(QStringLiteral("Insert into Entregadores (CodEntr, %1) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(colunas),
                           QVariantList{chave} + valores, db);
            }, 0, db);
        QString sets;
        // Turns the column list into "DesEntr = ?, Endereco = ?" and so on. It splits on a comma
        // and one blank, so the list must keep exactly that separator.
        for (const QString& c : colunas.split(QStringLiteral(", "))) sets += (sets.isEmpty() ? QString() : QStringLiteral(", ")) + c + QStringLiteral(" = ?");
        // No row updated means that the record was deleted after it was loaded; the save is
        // refused and the record is not created again.
        if (ExecutaSQL(QStringLiteral("Update Entregadores Set %1 Where CodEntr = ?").arg(sets), valores + QVariantList{e.Codigo}, db)
                .numRowsAffected() != 1)
            throw EOrvalis(QStringLiteral("Registro excluído por outra estação!"));
        return e.Codigo;
    } catch (const EBancoDados& x) {
        throw EOrvalis(MensagemFalhaGravacao(x, QString(), QStringLiteral("Erro ao gravar o registro!\r\n")));
    }
}

void ExcluiEntregador(int codigo, QSqlDatabase db) {
    try {
        // A delivery man still named by a run is held back by the database, not by a query here;
        // kMsgEntregadorEmUso is the text handed over for that case.
        ExecutaUmaLinha(QStringLiteral("Delete From Entregadores Where CodEntr = ?"), {codigo}, db);
    } catch (const EBancoDados& e) {
        throw EOrvalis(MensagemFalhaGravacao(e, kMsgEntregadorEmUso, QStringLiteral("Erro ao excluir o registro!\r\n")));
    }
}

}  // namespace orv::logistica
