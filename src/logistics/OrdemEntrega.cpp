/*
 * Stores delivery orders with their stops (Rotas) and the sales or purchase orders they carry
 * (ItemOrdemEntrega), and answers the checks and searches around them. A change to a stored order
 * runs inside RepeteEmConflito and takes the order's row first through TravaOrdem; the checks and
 * writes that follow rely on that lock. Status 'A', or none, means open and 'F' closed, and stops
 * and carried orders change only while it is open, except for kilometre readings with
 * `editaFechada`. Typed texts are parsed before the transaction starts, so bad input fails without
 * touching the database. The Valida and Aviso functions write nothing and only report.
 */
#include "logistics/OrdemEntrega.h"

#include "foundation/BiblioBanco.h"
#include "foundation/LeituraSQL.h"
#include "partners/RegistroParceiro.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace orv::logistica {

namespace {
// The null keeps its column type, so it can be bound like any other value of that column.
QVariant NuloReal() { return QVariant(QMetaType(QMetaType::Double)); }
QVariant NuloInteiro() { return QVariant(QMetaType(QMetaType::Int)); }
// An empty text becomes null and clears the reading. A text that is not a number throws from LeKm,
// so callers convert before they take a lock.
QVariant KmOuNulo(const QString& t) {
    const auto km = LeKm(t);
    return km ? QVariant(*km) : NuloReal();
}
// Code 0 means "none" in the structures and is stored as null, so joins and "Is Null" tests see no
// partner.
QVariant CodigoOuNulo(int c) { return c ? QVariant(c) : NuloInteiro(); }
// A blank status counts as open, in line with the Coalesce to 'A' in the statements.
QString StatusLido(const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("A") : s.trimmed(); }
// Keeps a reading never typed apart from a reading of 0.
std::optional<double> RealOuNada(const TLeituraSQL& q, int c) { return q.Nulo(c) ? std::nullopt : std::optional<double>(q.Real(c)); }

// The order's row taken while it still has the status the window saw; an order closed or deleted
// meanwhile refuses the whole write.
void TravaOrdem(int codigo, const QString& statusVisto, bool editaFechada, QSqlDatabase db) {
    // With `editaFechada` the status the window saw is the one demanded, so an order seen as 'F'
    // can be rewritten while it is still 'F'. Without it only an open order passes, whatever the
    // window saw.
    const QString status = editaFechada ? StatusLido(statusVisto) : QStringLiteral("A");
    // Setting the column to itself changes nothing, but the update holds the row until the
    // transaction ends. No row counted means a wrong number or another status, and both throw.
    if (ExecutaContando(QStringLiteral("Update OrdemEntrega Set Status = Status Where CodOrdemEntr = ? And Coalesce(Status, 'A') = ?"),
                        {codigo, status}, db) != 1)
        throw EOrvalis(kMsgOrdemAlterada.arg(codigo));
}

// The delivery man's row taken, so two workstations never both give him an open order.
void TravaEntregador(int codEntr, int codOrdem, QSqlDatabase db) {
    // The same self-update as in TravaOrdem. The two reads below must come after it, or another
    // workstation could open an order for him between the check and the write.
    if (ExecutaContando(QStringLiteral("Update Entregadores Set Ativo = Ativo Where CodEntr = ?"), {codEntr}, db) != 1)
        throw EOrvalis(QStringLiteral("Entregador não cadastrado!"));
    // Only an explicit 'N' refuses him; a null counts as active.
    if (ValorSQL(QStringLiteral("Select Ativo From Entregadores Where CodEntr = ?"), {codEntr}, db).toString() == QLatin1String("N"))
        throw EOrvalis(QStringLiteral("Entregador inativo!"));
    if (EntregadorComOrdemAberta(codEntr, codOrdem, db)) throw EOrvalis(kMsgEntregaEmAberto);
}

// Returns 0 for an empty field, which callers take as "no delivery man". Any other text must be a
// code or it throws.
int EntregadorDigitado(const QString& codEntr) {
    if (codEntr.trimmed().isEmpty()) return 0;
    const auto c = CodigoDigitado(codEntr);
    if (!c) throw EOrvalis(QStringLiteral("Código do entregador não é um valor válido!"));
    return *c;
}

// Stored in upper case, which PesquisaEntregas relies on when it upper-cases the searched text.
// The limit is measured after trimming: 255 characters pass, 256 throw.
QVariant ObservacaoOuNulo(const QString& t) {
    const QString s = t.trimmed().toUpper();
    if (s.size() > 255) throw EOrvalis(QStringLiteral("A observação deve ter no máximo 255 caracteres!"));
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

// The header rewritten inside the caller's transaction: an emptied field clears its column.
void AtualizaCabecalho(const TDadosOrdem& d, bool editaFechada, QSqlDatabase db) {
    // All the typed fields are converted before TravaOrdem, so an invalid one is refused before
    // any row is held.
    const int codEntr = EntregadorDigitado(d.CodEntr);
    const QVariant saida = KmOuNulo(d.KmSaida), chegada = KmOuNulo(d.KmChegada), obs = ObservacaoOuNulo(d.Observacao);
    TravaOrdem(d.Codigo, d.StatusVisto, editaFechada, db);
    // Read under the order's lock, so the comparison below uses the delivery man stored now and
    // not the one the window loaded.
    const int anterior = ValorSQL(QStringLiteral("Select Coalesce(CodEntr, 0) From OrdemEntrega Where CodOrdemEntr = ?"), {d.Codigo}, db).toInt();
    // Only a change of delivery man is checked. Going from 5 to 7 tests 7; keeping 5 tests
    // nothing, so an order can still be saved after he became inactive; emptying the field tests
    // nothing either.
    if (codEntr && codEntr != anterior) TravaEntregador(codEntr, d.Codigo, db);
    ExecutaSQL(QStringLiteral("Update OrdemEntrega Set CodEntr = ?, KmSaida = ?, KmChegada = ?, Observacao = ? Where CodOrdemEntr = ?"),
               {CodigoOuNulo(codEntr), saida, chegada, obs, d.Codigo}, db);
}

// A failed write in the system's words, never the engine's.
[[noreturn]] void Recusa(const EBancoDados& e) {
    throw EOrvalis(MensagemFalhaGravacao(e, QString(), QStringLiteral("Erro ao gravar a ordem de entrega!\r\n")));
}
}  // namespace

// The number is a proposal for the window and may be taken by the time it is saved; the one that
// counts is what GravaOrdem returns.
int ProximaOrdem(QSqlDatabase db) { return ProximoCodigo(QStringLiteral("OrdemEntrega"), QStringLiteral("CodOrdemEntr"), QString(), db); }

// Returns nothing when the number does not exist. The left join still finds an order without a
// delivery man, whose code and name then come back empty.
std::optional<TOrdemEntrega> CarregaOrdem(int codigo, QSqlDatabase db) {
    TLeituraSQL q(QStringLiteral("Select o.CodEntr, e.DesEntr, o.KmSaida, o.KmChegada, o.Observacao, o.DataLiberacao, o.DataEmitida, "
                                 "o.DataFechada, o.Status From OrdemEntrega o Left Join Entregadores e on e.CodEntr = o.CodEntr "
                                 "Where o.CodOrdemEntr = ?"),
                  {codigo}, db);
    if (!q.Proxima()) return std::nullopt;
    TOrdemEntrega o;
    o.Codigo = codigo;
    o.CodEntr = q.Inteiro(0);
    o.Entregador = q.Texto(1);
    o.KmSaida = RealOuNada(q, 2);
    o.KmChegada = RealOuNada(q, 3);
    o.Observacao = q.Texto(4);
    o.Liberacao = q.Valor(5).toDateTime();
    o.Emitida = q.Valor(6).toDateTime();
    o.Fechada = q.Valor(7).toDateTime();
    // Kept as stored, so an order without a status shows a blank here. TravaOrdem receives it back
    // as StatusVisto, and StatusLido turns the blank into 'A'.
    o.Status = q.Texto(8).trimmed();
    return o;
}

// A number with no row also counts as open, so an order not yet saved can be edited.
bool OrdemAberta(int codigo, QSqlDatabase db) {
    const QVariant s = ValorLeitura(QStringLiteral("Select Coalesce(Status, 'A') From OrdemEntrega Where CodOrdemEntr = ?"), {codigo}, db);
    return !s.isValid() || s.toString().trimmed() == QLatin1String("A");
}

// The order given is left out of the search, so saving an order again does not clash with itself.
bool EntregadorComOrdemAberta(int codEntr, int codOrdem, QSqlDatabase db) {
    return ValorLeitura(QStringLiteral("Select First 1 1 From OrdemEntrega Where CodEntr = ? And Status = 'A' And CodOrdemEntr <> ?"),
                        {codEntr, codOrdem}, db)
        .isValid();
}

// Accepts one to nine digits and nothing else: "120" gives 120 and "000120" the same, while
// "12,5", "-3" and ten digits throw. An empty text is not an error and gives no value.
std::optional<double> LeKm(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    static const QRegularExpression inteiro(QStringLiteral("^\\d{1,9}$"));
    if (!inteiro.match(t).hasMatch()) throw EOrvalis(kMsgKmInvalido);
    return t.toDouble();
}

// Fills only what comes from the database; the readings typed and the mark for stops, which
// ValidaOrdem also needs, are left to the caller.
TLeiturasOrdem LeiturasAnteriores(int codEntr, int codOrdem, QSqlDatabase db) {
    TLeiturasOrdem l;
    if (!codEntr) return l;
    l.TemEntregador = true;
    // The two readings are searched apart and may come from different orders. If order 9 has no
    // arrival and order 8 has 1200, order 10 gets 1200. With no earlier arrival the value is 0,
    // which no typed departure can fall below.
    l.ChegadaAnterior = ValorLeitura(QStringLiteral("Select First 1 KmChegada From OrdemEntrega Where CodEntr = ? And CodOrdemEntr < ? "
                                                    "And KmChegada Is Not Null Order By CodOrdemEntr Desc"),
                                     {codEntr, codOrdem}, db)
                            .toDouble();
    const QVariant s = ValorLeitura(QStringLiteral("Select First 1 KmSaida From OrdemEntrega Where CodEntr = ? And CodOrdemEntr < ? "
                                                   "And KmSaida Is Not Null Order By CodOrdemEntr Desc"),
                                    {codEntr, codOrdem}, db);
    // Stays empty when no earlier departure exists, which switches off the comparison in
    // ValidaOrdem.
    if (s.isValid()) l.SaidaAnterior = s.toDouble();
    return l;
}

// Messages add up in `mensagens` and the result says whether the order may be saved. A missing
// stop does not end the checks, so the user also hears about the readings. A reading that is no
// number does end them, because there is nothing left to compare.
bool ValidaOrdem(const TLeiturasOrdem& l, const std::function<bool(const QString&)>& pergunta, QList<TFalhaParceiro>& mensagens) {
    bool valida = true;
    if (!l.TemRotas) {
        mensagens << TFalhaParceiro{QStringLiteral("Não há rotas inseridas!"), TTipoMensagem::Informacao, QString()};
        valida = false;
    }
    std::optional<double> saida, chegada;
    try {
        saida = LeKm(l.KmSaida);
    } catch (const EOrvalis& e) {
        mensagens << TFalhaParceiro{e.Mensagem(), TTipoMensagem::Aviso, QStringLiteral("KmSaida"), true};
        return false;
    }
    try {
        chegada = LeKm(l.KmChegada);
    } catch (const EOrvalis& e) {
        mensagens << TFalhaParceiro{e.Mensagem(), TTipoMensagem::Aviso, QStringLiteral("KmChegada"), true};
        return false;
    }
    // The question comes last in the condition, so the user is asked only when the departure
    // really is lower. With an earlier arrival of 1200, a departure of 1150 asks and 1200 does
    // not. Answering no makes the order invalid without adding a message.
    if (saida && l.TemEntregador && l.ChegadaAnterior > *saida &&
        !pergunta(QStringLiteral("Km de saída menor que Km de chegada do dia anterior! Confirma?")))
        valida = false;
    // With both readings typed, only they are compared and the earlier departure is ignored. Equal
    // readings pass, as for a vehicle that did not move.
    if (saida && chegada) {
        if (*chegada < *saida) {
            mensagens << TFalhaParceiro{QStringLiteral("Km de chegada deve ser maior que Km de saída!"), TTipoMensagem::Aviso,
                                        QStringLiteral("KmSaida")};
            valida = false;
        }
        return valida;
    }
    // The arrival typed alone is compared with the latest departure before this order: a run cannot
    // end below where an earlier one started.
    if (chegada && l.SaidaAnterior && *chegada < *l.SaidaAnterior) {
        mensagens << TFalhaParceiro{QStringLiteral("Km de chegada menor que Km de saída!"), TTipoMensagem::Aviso,
                                    QStringLiteral("KmChegada")};
        valida = false;
    }
    return valida;
}

// An empty result means nothing to warn about, which includes a missing reading. Equal readings
// warn here although ValidaOrdem accepts them.
QString AvisoSaidaKmChegada(const QString& kmSaida, const QString& kmChegada) {
    try {
        const auto s = LeKm(kmSaida), c = LeKm(kmChegada);
        if (s && c && *s >= *c) return QStringLiteral("Quilometragem de chegada maior ou igual a saída!");
    } catch (const EOrvalis&) {
        // "Confirmar" says so; leaving the field only warns about the comparison.
    }
    return QString();
}

// Answers whether the delivery man has no other order issued today and, if so, which previous
// order still lacks its arrival. When there is another one today, the result goes back with its
// defaults.
TPrimeiraDoDia PrimeiraDoDia(int codEntr, int codOrdem, QSqlDatabase db) {
    TPrimeiraDoDia r;
    if (ValorLeitura(QStringLiteral("Select First 1 1 From OrdemEntrega Where CodEntr = ? And DataEmitida >= Current_Date "
                                    "And CodOrdemEntr <> ?"),
                     {codEntr, codOrdem}, db)
            .isValid())
        return r;
    r.Primeira = true;
    TLeituraSQL q(QStringLiteral("Select First 1 CodOrdemEntr, DataEmitida, KmChegada From OrdemEntrega Where CodEntr = ? "
                                 "And CodOrdemEntr <> ? Order By CodOrdemEntr Desc"),
                  {codEntr, codOrdem}, db);
    // Looks at his latest other order only. An older one without arrival is not reported once a
    // later order has it filled in.
    if (q.Proxima() && q.Data(1) < QDate::currentDate() && q.Nulo(2)) r.AnteriorSemChegada = q.Inteiro(0);
    return r;
}

// `modo` is 'I' to insert, 'A' to change and 'E' to delete, and the result is the number of the
// order concerned. For an insert it can differ from `d.Codigo`, so the caller must keep the
// returned one.
int GravaOrdem(QChar modo, const TDadosOrdem& d, bool editaFechada, QSqlDatabase db) {
    try {
        if (modo == QLatin1Char('I')) {
            const int codEntr = EntregadorDigitado(d.CodEntr);
            // Converted outside the lambda, so typing errors throw before any key is tried.
            const QVariant saida = KmOuNulo(d.KmSaida), chegada = KmOuNulo(d.KmChegada), obs = ObservacaoOuNulo(d.Observacao);
            // The number shown at "Incluir" is tried first; another workstation may have taken it.
            return GravaComChaveNova(QStringLiteral("OrdemEntrega"), QStringLiteral("CodOrdemEntr"), [&](int chave) {
                // The check runs inside the same attempt as the insert, with the key being tried,
                // so his row stays held until the new order is written.
                if (codEntr) TravaEntregador(codEntr, chave, db);
                ExecutaSQL(QStringLiteral("Insert into OrdemEntrega (CodOrdemEntr, CodEntr, KmSaida, KmChegada, DataEmitida, Observacao, "
                                          "Status) Values (?, ?, ?, ?, Current_Timestamp, ?, 'A')"),
                           {chave, CodigoOuNulo(codEntr), saida, chegada, obs}, db);
            }, d.Codigo, db);
        }
        if (modo == QLatin1Char('A')) {
            // The header is locked, compared and rewritten as one unit, so a repeated attempt
            // starts again from the stored state.
            RepeteEmConflito(db, [&] { AtualizaCabecalho(d, editaFechada, db); }, kTentativasConflito, kMsgOrdemAlterada.arg(d.Codigo));
            return d.Codigo;
        }
        if (modo == QLatin1Char('E')) {
            // The carried orders go with their stops, so a later order that reuses the number
            // starts empty. Only an order still open as stored: one closed at another
            // workstation after this window loaded it stays whole.
            RepeteEmConflito(db, [&] {
                // The status is demanded as 'A' whatever `editaFechada` says, so the right to edit
                // closed orders does not extend to deleting them.
                TravaOrdem(d.Codigo, QStringLiteral("A"), false, db);
                ExecutaSQL(QStringLiteral("Delete From ItemOrdemEntrega Where CodOrdemEntr = ?"), {d.Codigo}, db);
                ExecutaSQL(QStringLiteral("Delete From Rotas Where CodOrdemEntr = ?"), {d.Codigo}, db);
                if (ExecutaContando(QStringLiteral("Delete From OrdemEntrega Where CodOrdemEntr = ?"), {d.Codigo}, db) != 1)
                    throw EOrvalis(kMsgOrdemAlterada.arg(d.Codigo));
            });
            return d.Codigo;
        }
    } catch (const EBancoDados& e) {
        Recusa(e);
    }
    // Reached only with a mode other than the three above, since each of them returns and Recusa
    // throws.
    throw EOrvalis(QStringLiteral("Escolha Incluir, Alterar ou Excluir!"));
}

// Marks the release time once and returns it as the server stored it, so the window shows the
// server's clock and not its own.
QDateTime LiberaOrdem(int codigo, QSqlDatabase db) {
    QDateTime hora;
    RepeteEmConflito(db, [&] {
        TravaOrdem(codigo, QStringLiteral("A"), false, db);
        // The "Is Null" condition lets the first workstation win. For the second one the update
        // matches no row, Returning gives nothing, and the time already stored stays.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update OrdemEntrega Set DataLiberacao = Current_Timestamp Where CodOrdemEntr = ? "
                                                "And DataLiberacao Is Null Returning DataLiberacao"),
                                 {codigo}, db);
        if (!q.next() || q.value(0).isNull())
            throw EOrvalis(QStringLiteral("A hora de liberação já foi marcada em outra estação!"));
        hora = q.value(0).toDateTime();
    });
    return hora;
}

// Gives back the first obstacle found, in the order delivery man, stops, release time, or nothing
// when the order may be closed. The window can call it with its own fields; FechaOrdem calls it
// again with the stored ones.
std::optional<TFalhaParceiro> VerificaFechamento(const QString& codEntr, bool temRotas, const QString& horaLiberacao) {
    if (codEntr.trimmed().isEmpty())
        return TFalhaParceiro{QStringLiteral("Você não inseriu o entregador!"), TTipoMensagem::Informacao, QStringLiteral("Entregador")};
    if (!temRotas) return TFalhaParceiro{QStringLiteral("Você não incluiu nenhuma rota!"), TTipoMensagem::Informacao, QString()};
    // An empty masked field still holds its colon: "  :  " trims to ":" and becomes empty, while
    // "08:30" leaves "0830" and passes. Only the presence of a time is tested, not its value.
    if (horaLiberacao.trimmed().remove(QLatin1Char(':')).isEmpty())
        return TFalhaParceiro{QStringLiteral("Você não incluiu a hora de liberação do entregador!"), TTipoMensagem::Informacao,
                              QStringLiteral("HoraLiberacao")};
    return std::nullopt;
}

void FechaOrdem(const TDadosOrdem& d, QSqlDatabase db) {
    try {
        RepeteEmConflito(db, [&] {
            // The header goes first, so the checks below see the delivery man just typed. It also
            // takes the order's lock and demands that the order be open.
            AtualizaCabecalho(d, false, db);
            // What the order holds decides, not the window's copy.
            TLeituraSQL q(QStringLiteral("Select o.CodEntr, o.DataLiberacao, (Select Count(*) From Rotas r Where r.CodOrdemEntr = o.CodOrdemEntr) "
                                         "From OrdemEntrega o Where o.CodOrdemEntr = ?"),
                          {d.Codigo}, db);
            // The result needs no test: the lock taken in AtualizaCabecalho already proved that
            // the row exists.
            q.Proxima();
            // The "x" stands for any stored release time, since VerificaFechamento only asks
            // whether the text is empty. Throwing here leaves before the status is changed.
            if (const auto f = VerificaFechamento(q.Nulo(0) ? QString() : q.Texto(0), q.Inteiro(2) > 0,
                                                  q.Nulo(1) ? QString() : QStringLiteral("x")))
                throw EOrvalis(f->Mensagem);
            q.Fecha();
            ExecutaUmaLinha(QStringLiteral("Update OrdemEntrega Set Status = 'F', DataFechada = Current_Timestamp Where CodOrdemEntr = ? "
                                           "And (Status = 'A' Or Status Is Null)"),
                            {d.Codigo}, db);
        }, kTentativasConflito, kMsgOrdemAlterada.arg(d.Codigo));
    } catch (const EBancoDados& e) {
        Recusa(e);
    }
}

// ---- Stops and carried orders ---------------------------------------------------------------------

QList<TParadaOrdem> ParadasDaOrdem(int codigo, QSqlDatabase db) {
    QList<TParadaOrdem> l;
    // Ordered by CodRota, which InsereRota numbers upwards, so the stops come in the order they
    // were added. A stop without a kilometre reading keeps it empty instead of 0.
    TLeituraSQL q(QStringLiteral("Select CodRota, CodCli, CodFor, Nome, Endereco, KM From Rotas Where CodOrdemEntr = ? Order By CodRota"),
                  {codigo}, db);
    while (q.Proxima()) l << TParadaOrdem{q.Inteiro(0), q.Inteiro(1), q.Inteiro(2), q.Texto(3), q.Texto(4), RealOuNada(q, 5)};
    return l;
}

// The names come through left joins because an item carries either a sales or a purchase order, so
// one of the two sides is empty. The customer's name is preferred and the supplier's fills in.
QList<TItemOrdem> ItensDaOrdem(int codigo, QSqlDatabase db) {
    QList<TItemOrdem> l;
    TLeituraSQL q(QStringLiteral("Select i.CodItem, p.CodCli, o.CodFor, Coalesce(c.NomeCli, f.NomeFor), i.CodPed, i.CodOrdem, i.Valor "
                                 "From ItemOrdemEntrega i Left Join Pedidos p on p.CodPed = i.CodPed "
                                 "Left Join Clientes c on c.CodCli = p.CodCli Left Join PedidoDeCompra o on o.CodPedCompra = i.CodOrdem "
                                 "Left Join Fornecedores f on f.CodFor = o.CodFor Where i.CodOrdemEntr = ? Order By i.CodItem"),
                  {codigo}, db);
    // The name is column 3 of the query but follows the two document numbers in the structure,
    // hence the order of the indexes.
    while (q.Proxima())
        l << TItemOrdem{q.Inteiro(0), q.Inteiro(1), q.Inteiro(2), q.Inteiro(4), q.Inteiro(5), q.Texto(3), q.Real(6)};
    return l;
}

// Returns nothing only when the purchase order does not exist. One without a known supplier still
// gives a stop with just its number, and ValidaDestino then asks for name and address.
std::optional<TParada> ParadaDaCompra(int codOrdem, QSqlDatabase db) {
    TLeituraSQL q(QStringLiteral("Select CodFor From PedidoDeCompra Where CodPedCompra = ?"), {codOrdem}, db);
    if (!q.Proxima()) return std::nullopt;
    TParada p;
    if (!q.Nulo(0))
        if (const auto f = ParadaDoFornecedor(q.Inteiro(0), db)) p = *f;
    // Set after the supplier's data, because that assignment replaces the whole structure.
    p.CodOrdem = codOrdem;
    return p;
}

// A customer needs a sales order and a supplier a purchase order; other destinations need just the
// name and address, which are required of all. Only the first failure is returned.
std::optional<TFalhaParceiro> ValidaDestino(TTipoDestino tipo, const TParada& p) {
    if (tipo == TTipoDestino::Cliente && !p.CodPed)
        return TFalhaParceiro{QStringLiteral("Informe o pedido de venda!"), TTipoMensagem::Aviso, QStringLiteral("Pedido")};
    if (tipo == TTipoDestino::Fornecedor && !p.CodOrdem)
        return TFalhaParceiro{QStringLiteral("Informe ordem/pedido de compra!"), TTipoMensagem::Aviso, QStringLiteral("Ordem")};
    if (p.Nome.trimmed().isEmpty() || p.Endereco.trimmed().isEmpty())
        return TFalhaParceiro{QStringLiteral("Você precisa inserir, no mínimo,\ro nome e o endereço de destino!"),
                              TTipoMensagem::Aviso, QStringLiteral("Nome"), true};
    return std::nullopt;
}

// Both discounts apply to the items one after the other, and freight and expenses are added
// without discount. Two units at 50 with 10% on the item and 5% on the order give 2 x 50 x 0.9 x
// 0.95 = 85.50; with 10 of freight and 4.50 of expenses the value is 100.00. Max picks the order's
// own amounts once, though the join repeats them on each item.
double ValorPedidoVenda(int codPed, int codCli, QSqlDatabase db) {
    TLeituraSQL q(QStringLiteral("Select Sum(i.Qtd * i.PreVenda * (1 - Coalesce(i.Desconto, 0) / 100) * (1 - Coalesce(p.Desconto, 0) / 100)), "
                                 "Max(Coalesce(p.ValFrete, 0)), Max(Coalesce(p.ValDespAce, 0)), Count(*) "
                                 "From PedidosItens i Join Pedidos p on p.CodPed = i.CodPed Where p.CodPed = ? And p.CodCli = ?"),
                  {codPed, codCli}, db);
    // The aggregate gives a row even when nothing matches, so the count tells. An order without
    // items, or one of another customer, is worth 0, and its freight is not counted.
    if (!q.Proxima() || q.Inteiro(3) == 0) return 0;
    return q.Real(0) + q.Real(1) + q.Real(2);
}

double ValorPedidoCompra(int codOrdem, QSqlDatabase db) {
    // The Coalesce turns the null sum of an order without items into 0.
    return ValorLeitura(QStringLiteral("Select Coalesce(Sum(Qtde * PreCus), 0) From PedidoDeCompraItens Where CodPedCompra = ?"), {codOrdem}, db)
        .toDouble();
}

// Adds a carried order, a stop, or both in one transaction, and tells through the result what was
// created. It throws instead of returning a partial result.
TInclusaoRota InsereRota(int codigo, TTipoDestino tipo, const TParada& p, QSqlDatabase db) {
    if (const auto f = ValidaDestino(tipo, p)) throw EOrvalis(f->Mensagem);
    TParada parada = p;
    // Codes that do not belong to the kind of destination are dropped, so at most one of CodPed
    // and CodOrdem survives. With neither, only a stop is added.
    if (tipo != TTipoDestino::Cliente) parada.CodCli = parada.CodPed = 0;
    if (tipo != TTipoDestino::Fornecedor) parada.CodFor = parada.CodOrdem = 0;
    // Normalised once and used both to look for the stop and to insert it. Searching with the
    // longer or mixed-case text would miss the stored form and create the stop twice.
    const QString nome = parada.Nome.trimmed().toUpper().left(70);
    TInclusaoRota r;
    try {
        RepeteEmConflito(db, [&] {
            // A repeated attempt must not inherit the stop, value or flags of the one that failed.
            r = TInclusaoRota{};
            TravaOrdem(codigo, QStringLiteral("A"), false, db);
            // The carried order first: a refused one adds no stop either.
            const QString coluna = parada.CodPed ? QStringLiteral("CodPed") : QStringLiteral("CodOrdem");
            const int doc = parada.CodPed ? parada.CodPed : parada.CodOrdem;
            if (doc) {
                if (ValorSQL(QStringLiteral("Select First 1 1 From ItemOrdemEntrega Where CodOrdemEntr = ? And %1 = ?").arg(coluna),
                             {codigo, doc}, db)
                        .isValid())
                    throw EOrvalis(parada.CodPed ? kMsgPedidoJaInserido : kMsgCompraJaInserida);
                // This order was ruled out just above, so a number found here belongs to another
                // one. Orders already closed do not block the document.
                const QVariant outra = ValorSQL(QStringLiteral("Select First 1 i.CodOrdemEntr From ItemOrdemEntrega i Join OrdemEntrega o "
                                                               "on o.CodOrdemEntr = i.CodOrdemEntr Where i.%1 = ? And Coalesce(o.Status, 'A') = 'A'")
                                                    .arg(coluna),
                                                {doc}, db);
                if (outra.isValid())
                    throw EOrvalis(QStringLiteral("%1 %2 já está na ordem de entrega nº %3, ainda aberta!")
                                       .arg(parada.CodPed ? QStringLiteral("O pedido") : QStringLiteral("A ordem de compra"))
                                       .arg(doc)
                                       .arg(outra.toInt()));
                if (parada.CodPed) {
                    if (!ValorSQL(QStringLiteral("Select 1 From Pedidos Where CodPed = ?"), {doc}, db).isValid())
                        throw EOrvalis(QStringLiteral("Pedido de venda %1 não encontrado!").arg(doc));
                    // The customer's code goes along, so a sales order that belongs to someone
                    // else is valued at 0.
                    r.Valor = ValorPedidoVenda(doc, parada.CodCli, db);
                } else {
                    if (!ValorSQL(QStringLiteral("Select 1 From PedidoDeCompra Where CodPedCompra = ?"), {doc}, db).isValid())
                        throw EOrvalis(QStringLiteral("Ordem/pedido de compra %1 não encontrado!").arg(doc));
                    r.Valor = ValorPedidoCompra(doc, db);
                }
            }
            // The same stop means the same name plus the same customer or supplier code; a
            // destination without either is recognised by its name alone.
            QString cond = QStringLiteral("Select First 1 CodRota From Rotas Where CodOrdemEntr = ? And Nome = ?");
            QVariantList v{codigo, nome};
            if (parada.CodCli) {
                cond += QStringLiteral(" And CodCli = ?");
                v << parada.CodCli;
            } else if (parada.CodFor) {
                cond += QStringLiteral(" And CodFor = ?");
                v << parada.CodFor;
            }
            const QVariant existente = ValorSQL(cond, v, db);
            // A second document for a known destination joins the existing stop: if customer 30 is
            // stop 1, his next sales order adds an item and keeps CodRota 1. Without a document
            // there would be nothing to add, so it is refused as a duplicate.
            if (existente.isValid()) {
                if (!doc) throw EOrvalis(kMsgRotaJaInserida);
                r.CodRota = existente.toInt();
            } else {
                // Keys under the order's row lock: no other workstation numbers this order meanwhile.
                r.CodRota = ValorSQL(QStringLiteral("Select Coalesce(Max(CodRota), 0) + 1 From Rotas Where CodOrdemEntr = ?"), {codigo}, db).toInt();
                r.RotaNova = true;
                ExecutaSQL(QStringLiteral("Insert into Rotas (CodOrdemEntr, CodRota, CodCli, CodFor, Nome, Endereco, Numero, Compl, Bairro, "
                                          "Cidade, UF, CEP) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {codigo, r.CodRota, CodigoOuNulo(parada.CodCli), CodigoOuNulo(parada.CodFor), nome,
                            TextoOuNulo(parada.Endereco.left(40)), TextoOuNulo(parada.Numero.left(5)), TextoOuNulo(parada.Compl.left(25)),
                            TextoOuNulo(parada.Bairro.left(20)), TextoOuNulo(parada.Cidade.left(30)), TextoOuNulo(parada.UF.left(2)),
                            TextoOuNulo(parada.CEP.left(8))},
                           db);
            }
            if (doc) {
                // Numbered per order, under the same row lock as the stops.
                r.CodItem = ValorSQL(QStringLiteral("Select Coalesce(Max(CodItem), 0) + 1 From ItemOrdemEntrega Where CodOrdemEntr = ?"),
                                     {codigo}, db)
                                .toInt();
                // Rounded to cents before storing, so 100.456 becomes 100.46 and the value
                // returned is the value written.
                r.Valor = std::round(r.Valor * 100) / 100;
                ExecutaSQL(QStringLiteral("Insert into ItemOrdemEntrega (CodOrdemEntr, CodItem, CodPed, CodOrdem, Valor) Values (?, ?, ?, ?, ?)"),
                           {codigo, r.CodItem, CodigoOuNulo(parada.CodPed), CodigoOuNulo(parada.CodOrdem), r.Valor}, db);
            }
        }, kTentativasConflito, kMsgOrdemAlterada.arg(codigo));
    } catch (const EBancoDados& e) {
        Recusa(e);
    }
    return r;
}

// Takes out only the carried order. Its stop stays, since other carried orders may share it.
void ExcluiItemOrdem(int codigo, int codItem, QSqlDatabase db) {
    RepeteEmConflito(db, [&] {
        TravaOrdem(codigo, QStringLiteral("A"), false, db);
        ExecutaUmaLinha(QStringLiteral("Delete From ItemOrdemEntrega Where CodOrdemEntr = ? And CodItem = ?"), {codigo, codItem}, db);
    }, kTentativasConflito, kMsgOrdemAlterada.arg(codigo));
}

// Takes out only the stop; the rows of the carried orders are not touched here.
void ExcluiParadaOrdem(int codigo, int codRota, QSqlDatabase db) {
    RepeteEmConflito(db, [&] {
        TravaOrdem(codigo, QStringLiteral("A"), false, db);
        ExecutaUmaLinha(QStringLiteral("Delete From Rotas Where CodOrdemEntr = ? And CodRota = ?"), {codigo, codRota}, db);
    }, kTentativasConflito, kMsgOrdemAlterada.arg(codigo));
}

// `leituras` pairs each CodRota with the text typed for it. An empty text clears the stop's
// reading.
void InsereKm(int codigo, const QList<std::pair<int, QString>>& leituras, bool editaFechada, QSqlDatabase db) {
    QVariantList valores;
    // All readings are converted first, so one that is no number leaves every stop as it was.
    for (const auto& l : leituras) valores << KmOuNulo(l.second);
    // Read before the transaction and demanded again by TravaOrdem, so an order whose status
    // changes in between is refused. A missing order gives 'A' here and fails at the lock.
    const QString status = editaFechada ? StatusLido(ValorLeitura(QStringLiteral("Select Status From OrdemEntrega Where CodOrdemEntr = ?"),
                                                                  {codigo}, db)
                                                         .toString())
                                        : QStringLiteral("A");
    RepeteEmConflito(db, [&] {
        TravaOrdem(codigo, status, editaFechada, db);
        // `valores` and `leituras` run side by side by index, and all the updates belong to one
        // transaction.
        for (int i = 0; i < leituras.size(); ++i)
            ExecutaUmaLinha(QStringLiteral("Update Rotas Set KM = ? Where CodOrdemEntr = ? And CodRota = ?"),
                            {valores.at(i), codigo, leituras.at(i).first}, db);
    }, kTentativasConflito, kMsgOrdemAlterada.arg(codigo));
}

// Compares the stops' readings with the order's and returns one warning, or an empty text. Blank
// readings are skipped but still count in the line number, which starts at 1.
QString AvisoKmParadas(const QStringList& leituras, const QString& kmSaida, const QString& kmChegada) {
    const double saida = kmSaida.trimmed().toDouble(), chegada = kmChegada.trimmed().toDouble();
    int abaixo = 0, acima = 0;
    for (int i = 0; i < leituras.size(); ++i) {
        const QString t = leituras.at(i).trimmed();
        if (t.isEmpty()) continue;
        bool ok = false;
        const double km = t.toDouble(&ok);
        if (!ok) return kMsgKmInvalido;
        if (km <= saida) abaixo = i + 1;
        if (km >= chegada) acima = i + 1;
    }
    if (abaixo) return QStringLiteral("Linha %1 com valor menor que dados de Saida!").arg(abaixo);
    if (acima) return QStringLiteral("Linha %1 com valor maior que dados de chegada!").arg(acima);
    return QString();
}

// The highest-numbered order that carries the sales order, open or closed, since a document may
// travel again after its first order was closed.
std::optional<int> OrdemDoPedido(int codPed, QSqlDatabase db) {
    const QVariant v = ValorLeitura(QStringLiteral("Select First 1 CodOrdemEntr From ItemOrdemEntrega Where CodPed = ? Order By CodOrdemEntr Desc"),
                                    {codPed}, db);
    return v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
}

std::optional<int> OrdemDaCompra(int codOrdem, QSqlDatabase db) {
    const QVariant v = ValorLeitura(
        QStringLiteral("Select First 1 CodOrdemEntr From ItemOrdemEntrega Where CodOrdem = ? Order By CodOrdemEntr Desc"), {codOrdem}, db);
    return v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
}

QList<std::pair<int, QString>> ListaEntregadores(bool inativos, QSqlDatabase db) {
    QList<std::pair<int, QString>> l;
    // `inativos` drops the filter, so the list then holds active and inactive people together.
    TLeituraSQL q(QStringLiteral("Select CodEntr, DesEntr From Entregadores%1 Order By DesEntr")
                      .arg(inativos ? QString() : QStringLiteral(" Where Ativo = 'S'")),
                  QVariantList{}, db);
    while (q.Proxima()) l.append({q.Inteiro(0), q.Texto(1)});
    return l;
}

QList<TLinhaPesquisaEntrega> PesquisaEntregas(const TFiltroPesquisaEntrega& f, int limite, QSqlDatabase db) {
    // First the numbers of the orders that match, newest first from the index of the orders alone
    // (a join sorted by number reads and sorts every stop before the first row); then their stops.
    QString ordens, paradas;
    // The values are kept in two lists because both statements place the order conditions before
    // the stop conditions, and the bound values must follow the markers.
    QVariantList vo, vp;
    // Adds the text and its value together, so markers and values cannot get out of step.
    auto cond = [](QString& sql, QVariantList& v, const QString& c, const QVariant& valor) {
        sql += QStringLiteral(" And ") + c;
        v << valor;
    };
    if (f.De.isValid()) cond(ordens, vo, QStringLiteral("o.DataEmitida >= ?"), QDateTime(f.De, QTime(0, 0)));
    // The last day counts in full: the limit is midnight of the following day, so an order issued
    // at 23:59 still matches.
    if (f.Ate.isValid()) cond(ordens, vo, QStringLiteral("o.DataEmitida < ?"), QDateTime(f.Ate.addDays(1), QTime(0, 0)));
    if (f.CodEntr) cond(ordens, vo, QStringLiteral("o.CodEntr = ?"), f.CodEntr);
    // Upper-cased because ObservacaoOuNulo stores notes that way; InsereRota does the same with
    // the names searched below.
    if (!f.Observacao.trimmed().isEmpty()) cond(ordens, vo, QStringLiteral("o.Observacao Containing ?"), f.Observacao.trimmed().toUpper());
    if (f.CodCli) cond(paradas, vp, QStringLiteral("r.CodCli = ?"), f.CodCli);
    if (f.CodFor) cond(paradas, vp, QStringLiteral("r.CodFor = ?"), f.CodFor);
    if (!f.OutroNome.trimmed().isEmpty()) cond(paradas, vp, QStringLiteral("r.Nome Containing ?"), f.OutroNome.trimmed().toUpper());
    if (!f.Endereco.trimmed().isEmpty()) cond(paradas, vp, QStringLiteral("r.Endereco Starting With ?"), f.Endereco.trimmed().toUpper());
    QList<int> codigos;
    {
        // `limite` counts orders, not rows, and zero or less means no limit. Orders without a
        // delivery man or without a matching stop are excluded here because the inner joins of the
        // second query would drop them, and they would use up the limit without showing a row.
        TLeituraSQL q(QStringLiteral("Select %1 o.CodOrdemEntr From OrdemEntrega o Where o.CodEntr Is Not Null%2 "
                                     "And Exists (Select 1 From Rotas r Where r.CodOrdemEntr = o.CodOrdemEntr%3) Order By o.CodOrdemEntr Desc")
                          .arg(limite > 0 ? QStringLiteral("First %1").arg(limite) : QString(), ordens, paradas),
                      vo + vp, db);
        while (q.Proxima()) codigos << q.Inteiro(0);
    }
    QList<TLinhaPesquisaEntrega> l;
    // Needed before `first()` and `last()` below, which must not be called on an empty list.
    if (codigos.isEmpty()) return l;
    QStringList nomesCliente;
    TLeituraSQL q(QStringLiteral("Select o.CodOrdemEntr, o.DataEmitida, e.DesEntr, Coalesce(c.NomeCli, fo.NomeFor, r.Nome), r.Endereco, "
                                 "o.Status, o.Observacao, c.NomeCli From OrdemEntrega o Join Rotas r on r.CodOrdemEntr = o.CodOrdemEntr "
                                 "Join Entregadores e on e.CodEntr = o.CodEntr Left Join Clientes c on c.CodCli = r.CodCli "
                                 "Left Join Fornecedores fo on fo.CodFor = r.CodFor Where o.CodOrdemEntr Between ? And ?%1%2")
                      .arg(ordens, paradas),
                  QVariantList{codigos.last(), codigos.first()} + vo + vp, db);
    while (q.Proxima()) {
        l << TLinhaPesquisaEntrega{q.Inteiro(0), q.Valor(1).toDateTime(), q.Texto(2).left(20), q.Texto(3).left(70),
                                   q.Texto(4).left(50), q.Texto(5), q.Texto(6).left(70)};
        // Kept beside the rows, because the name shown may be the supplier's or the stop's own,
        // while the sort uses only the customer's.
        nomesCliente << q.Texto(7);
    }
    // Positions are sorted instead of rows, which keeps `l` and `nomesCliente` paired. Newest
    // order first, then by customer name; the stable sort leaves equal ones as they were read.
    QList<int> ordem(l.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
        if (l.at(a).Codigo != l.at(b).Codigo) return l.at(a).Codigo > l.at(b).Codigo;
        return nomesCliente.at(a) < nomesCliente.at(b);
    });
    QList<TLinhaPesquisaEntrega> r;
    for (int i : ordem) r << l.at(i);
    return r;
}

}  // namespace orv::logistica
