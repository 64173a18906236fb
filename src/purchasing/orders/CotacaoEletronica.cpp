/*
 * Runs a purchase order through its quotation: suppliers are checked and published, told by
 * e-mail, their prices are loaded and compared, and the winners become purchase orders.
 * CotacaoFornecedor holds one row per supplier with Status 0 for open and 1 for finished, its
 * product rows hold the prices, and the order's own items hold the chosen winner and the Cotar
 * mark. Publishing and generating orders first take the order's row, so two workstations on the
 * same order run one after the other. The comparison works on rows loaded in memory, while the
 * writes go straight to the tables, so a caller has to load again or adjust its copy after one. A
 * price of 0 stands for no answer throughout.
 */
#include "purchasing/orders/CotacaoEletronica.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Espera.h"
#include "foundation/Instalacao.h"
#include "foundation/LeituraSQL.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <map>

namespace orv::compras {

const QString kMsgCotacaoFinalizada = QStringLiteral("A cotação desse pedido já está finalizada!");
const QString kMsgOrdensJaGeradas = QStringLiteral("Ja existem ordens de compra geradas para esse pedido!");

namespace {

// Upper limit of attempts when another workstation takes the same number first; the last failure
// is passed on to the caller.
constexpr int kTentativasNumero = 10;

// A null that still carries the integer type, for binding to an integer column.
QVariant Nulo() { return QVariant(QMetaType(QMetaType::Int)); }

// The whole number nearest, halves to the even one.
int ArredondaPar(double v) {
    // floor keeps resto between 0 and 1 for negative values too. 2,5 gives base 2, which is even,
    // so 2; 3,5 gives base 3, which is odd, so 4; 2,6 gives 3.
    const double base = std::floor(v), resto = v - base;
    if (resto > 0.5) return int(base) + 1;
    if (resto < 0.5) return int(base);
    return int(base) % 2 == 0 ? int(base) : int(base) + 1;
}

// One conditional write in a transaction of its own; true when it changed exactly one row.
bool AtualizaUma(const QString& sql, const QVariantList& valores, QSqlDatabase db) {
    // Matching no row is no error here: the transaction is confirmed all the same and the false
    // result tells the caller that the row is gone or no longer meets the condition in the Where.
    TTransacao t(db);
    QSqlQuery q = ExecutaSQL(sql, valores, db);
    const bool ok = q.numRowsAffected() == 1;
    t.Confirma();
    return ok;
}

// Takes the purchase order's row for the transaction: a second workstation on the same order waits
// here until the first one ends. Refused when the order was deleted meanwhile.
void TravaPedido(int codPedCompra, QSqlDatabase db) {
    // Setting the key to itself changes no data but locks the row until the transaction ends. It
    // has to come before the checks that depend on the order, or two workstations could both pass
    // them.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update PedidoDeCompra Set CodPedCompra = CodPedCompra Where CodPedCompra = ?"),
                             {codPedCompra}, db);
    if (q.numRowsAffected() != 1)
        throw EOrvalis(QStringLiteral("Pedido de compra não encontrado! Pode ter sido excluído por outro usuário."));
}

}  // namespace

// ---- Publication --------------------------------------------------------------------------------

std::vector<TFornecedorPublicar> FornecedoresParaPublicar(int codFor, int codGrupo, QSqlDatabase db) {
    std::vector<TFornecedorPublicar> r;
    // Only whether a password exists is read, never the password itself.
    const QString base = QStringLiteral("Select CodFor, NomeFor, Coalesce(EMail, ''), "
                                        "Case When Coalesce(Senha, '') = '' Then 0 Else 1 End From Fornecedores ");
    // A supplier code above 0 wins over the group. The group is used only without one, and may
    // give an empty list.
    TLeituraSQL q = codFor > 0 ? TLeituraSQL(base + QStringLiteral("Where CodFor = ?"), {codFor}, db)
                               : TLeituraSQL(base + QStringLiteral("Where CodGrupoCotacao = ? Order By CodFor"), {codGrupo}, db);
    while (q.Proxima()) {
        TFornecedorPublicar f;
        f.CodFor = q.Inteiro(0);
        f.Nome = q.Texto(1).trimmed();
        f.Email = q.Texto(2).trimmed();
        f.TemSenha = q.Inteiro(3) == 1;
        r.push_back(f);
    }
    return r;
}

// Gives at most one message per supplier, the first check that fails, and then one for the mail
// settings. An empty list means that publishing may go on.
QStringList ValidaFornecedores(const std::vector<TFornecedorPublicar>& fornecedores, const QSet<int>& publicados,
                               const TConfigEmail& email) {
    QStringList m;
    for (const TFornecedorPublicar& f : fornecedores) {
        if (publicados.contains(f.CodFor))
            m << QStringLiteral("Fornecedor ") + f.Nome + QStringLiteral(" já está inserido na lista!");
        else if (PrimeiroEmail(f.Email).isEmpty())
            m << QStringLiteral("Email do fornecedor ") + f.Nome + QStringLiteral(" não está cadastrado!");
        else if (!f.TemSenha)
            m << QStringLiteral("Senha do fornecedor ") + f.Nome + QStringLiteral(" não está definida!");
    }
    // Checked once, outside the loop, because the settings are the same for every supplier.
    if (email.ServSmtp.trimmed().isEmpty() || email.EmailServ.trimmed().isEmpty() || email.PortServ <= 0 ||
        email.Senha.isEmpty())
        m << QStringLiteral("Dados para envio de email não cadastrado!");
    return m;
}

std::vector<TPublicado> Publicados(int codPedCompra, QSqlDatabase db) {
    std::vector<TPublicado> r;
    // Ordered by quotation number, so the list follows the order of publication. A null Status
    // reads as 0, the same as open.
    TLeituraSQL q(QStringLiteral("Select C.CodCotacao, C.CodFor, Coalesce(C.Status, 0), F.NomeFor, Coalesce(F.CnpjFor, '') "
                                 "From CotacaoFornecedor C Join Fornecedores F on F.CodFor = C.CodFor "
                                 "Where C.CodPedCompra = ? Order By C.CodCotacao"),
                  {codPedCompra}, db);
    while (q.Proxima()) {
        TPublicado p;
        p.CodCotacao = q.Inteiro(0);
        p.CodFor = q.Inteiro(1);
        p.Status = q.Inteiro(2);
        p.Nome = q.Texto(3);
        p.CNPJ = q.Texto(4).trimmed();
        r.push_back(p);
    }
    return r;
}

// One finished quotation is enough for the whole purchase order to count as finished.
bool CotacaoFinalizada(int codPedCompra, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select Count(*) From CotacaoFornecedor Where CodPedCompra = ? and Status = 1"),
                    {codPedCompra}, db)
               .toInt() > 0;
}

// Gives one number per supplier, in the order of `fornecedores`. Either the whole list is
// published or none of it, as the inserts share one transaction.
std::vector<int> PublicaCotacao(int codPedCompra, const std::vector<int>& fornecedores, QSqlDatabase db) {
    if (fornecedores.empty()) return {};
    // Each attempt opens a new transaction and takes a new number, so nothing of a failed attempt
    // is carried over.
    for (int tentativa = 1;; ++tentativa) {
        try {
            TTransacao t(db);
            TravaPedido(codPedCompra, db);
            // The stored state decides, not the label the window showed.
            if (CotacaoFinalizada(codPedCompra, db)) throw EOrvalis(kMsgCotacaoFinalizada);
            // Read once and then counted up in memory: with 41 as the next number, three suppliers
            // get 41, 42 and 43. Another purchase order may take the same numbers meanwhile, as
            // TravaPedido holds only this order; the primary key then refuses the insert and the
            // loop starts over.
            int cod = ProximoCodigo(QStringLiteral("CotacaoFornecedor"), QStringLiteral("CodCotacao"), QString(), db);
            // Declared inside the attempt so that numbers from a failed one never reach the
            // caller.
            std::vector<int> numeros;
            QSqlQuery ins = Prepara(QStringLiteral("Insert Into CotacaoFornecedor (CodCotacao, CodPedCompra, CodFor, Status, CodPub) "
                                                   "Values (?, ?, ?, 0, ?)"),
                                    db);
            for (int codFor : fornecedores) {
                ins.bindValue(0, cod);
                ins.bindValue(1, codPedCompra);
                ins.bindValue(2, codFor);
                ins.bindValue(3, Nulo());
                Executa(ins);
                numeros.push_back(cod++);
            }
            t.Confirma();
            return numeros;
        } catch (const EBancoDados& e) {
            // Only the number's own clash is taken again; a supplier already published says so.
            if (!((e.ChaveDuplicada() && e.TextoServidor().contains(QLatin1String("PK_COTACAOFORNECEDOR\""))) ||
                  ConflitoConcorrencia(e)) ||
                tentativa >= kTentativasNumero)
                throw;
        }
    }
}

namespace {
// Moves only the quotations that stand in state `de` and returns how many they were; 0 means there
// was nothing to change. Coalesce lets a quotation with a null Status be finished like an open
// one.
int MudaStatus(int codPedCompra, int de, int para, QSqlDatabase db) {
    TTransacao t(db);
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update CotacaoFornecedor Set Status = ? Where CodPedCompra = ? and "
                                            "Coalesce(Status, 0) = ?"),
                             {para, codPedCompra, de}, db);
    const int n = q.numRowsAffected();
    t.Confirma();
    return n;
}
}  // namespace

int FinalizaCotacao(int codPedCompra, QSqlDatabase db) { return MudaStatus(codPedCompra, 0, 1, db); }
// The exact reverse of FinalizaCotacao: it puts all finished quotations of the order back to 0,
// after which PublicaCotacao and ConsultaPrecosAncora accept them again.
int ReabreCotacao(int codPedCompra, QSqlDatabase db) { return MudaStatus(codPedCompra, 1, 0, db); }

// Takes the text before the first comma or semicolon. A field that begins with a separator
// therefore gives an empty address, which ValidaFornecedores reports as missing.
QString PrimeiroEmail(const QString& emails) {
    return emails.split(QRegularExpression(QStringLiteral("[,;]"))).value(0).trimmed();
}

// The value from the installation's settings takes precedence over the built-in default.
QString EnderecoAplicativoCotacao() {
    return Instalacao::Valor(QStringLiteral("Cotacao/UrlAplicativo"), QStringLiteral("https://www.orvalis.com.br/downloads/Lumetra.exe"))
        .trimmed();
}

TEmailCotacao MontaEmailCotacao(int codPedCompra, const QString& observacao, const QString& empresa,
                                const QString& enderecoAplicativo) {
    TEmailCotacao e;
    const QString n = QString::number(codPedCompra);
    e.Assunto = QStringLiteral("COTACAO ") + n + QStringLiteral(" - ") + empresa;
    // A single blank serves as an empty line in the body.
    const QString b = QStringLiteral(" ");
    e.Corpo << b << QStringLiteral("Segue cotacao eletrônica número ") + n << b;
    // Without an observation both its line and the spacing after it are left out.
    if (!observacao.trimmed().isEmpty()) e.Corpo << QStringLiteral("Observação: ") + observacao << b;
    e.Corpo << QStringLiteral("Para acessar essa cotação, baixe o aplicativo no endereço abaixo:") << enderecoAplicativo
            << QStringLiteral("Após a instalação, siga o tutorial de configuração.") << b << QStringLiteral("Atenciosamente,")
            << b << empresa << b << b << QStringLiteral("Mensagem automática gerada pelo sistema. Favor não responder.");
    return e;
}

// Returns the names of the suppliers who got no e-mail, whether for lack of an address, a failed
// sending or a cancellation. An empty list means that each sending reported success.
QStringList EnviaEmailsCotacao(const TConfigEmail& config, const std::vector<TFornecedorPublicar>& fornecedores,
                               int codPedCompra, const QString& observacao, const QString& empresa) {
    // Built once, before the loop: the text does not depend on the supplier.
    const TEmailCotacao e = MontaEmailCotacao(codPedCompra, observacao, empresa, EnderecoAplicativoCotacao());
    QStringList falhas;
    bool cancelado = false;
    for (const TFornecedorPublicar& f : fornecedores) {
        const QString para = PrimeiroEmail(f.Email);
        // "Cancelar" on one e-mail ends the sending: the rest are named as not sent.
        if (cancelado || para.isEmpty()) {
            falhas << f.Nome;
            continue;
        }
        try {
            if (!EnviaEmail(config, para, e.Assunto, e.Corpo)) falhas << f.Nome;
        } catch (const EOperacaoCancelada&) {
            // The flag keeps the loop running instead of leaving it, so that the suppliers still
            // to come are added to the list of failures.
            cancelado = true;
            falhas << f.Nome;
        }
    }
    return falhas;
}

// ---- The network's prices ----------------------------------------------------------------------------

TResultadoConsultaAncora ConsultaPrecosAncora(const TServicoAncora& s, int codPedCompra, int codCotacao,
                                              const QString& condicao, QSqlDatabase db) {
    // Working copy of an order item. Achado turns true only when the network knows the item's CNA,
    // and later decides whether a price is looked up and the description is written back.
    struct TItem {
        int CodPro;
        QString Cna, Ean, Descricao;
        double Qtde;
        bool Achado = false;
    };
    std::vector<TItem> itens;
    {
        // Products without a CNA are loaded too: they cannot be asked for, but still get their row
        // in the quotation. The block ends this read before the long wait on the network begins.
        TLeituraSQL q(QStringLiteral("Select I.CodPro, Coalesce(P.CNA, ''), I.Qtde, Coalesce(D.DescDescPro, I.DescPro, '') "
                                     "From PedidoDeCompraItens I Join Produtos P on P.CodPro = I.CodPro "
                                     "Left Join DescProd D on D.CodDescPro = P.CodDescPro "
                                     "Where I.CodPedCompra = ? Order By I.CodPro"),
                      {codPedCompra}, db);
        while (q.Proxima()) itens.push_back({q.Inteiro(0), q.Texto(1).trimmed(), QString(), q.Texto(3), q.Real(2)});
    }
    TResultadoConsultaAncora r;
    r.Itens = int(itens.size());
    QStringList cnas;
    for (const TItem& i : itens)
        if (i.Cna.isEmpty()) ++r.SemCna;
        else cnas << i.Cna;
    // The network's answers gathered off the window's thread; nothing is written until they are all in.
    QHash<QString, TItemSimulacaoAncora> respostas;
    // The database stays out of this lambda, as a Qt connection may only be used in the thread
    // that opened it. Results leave through itens, respostas and r.Falhas.
    Aguarda(QStringLiteral("Verificando cotação Ancora"), [&](TCancelamento& c) {
        c.Texto(QStringLiteral("Verificando cotação Ancora: consultando os produtos na Rede Âncora"));
        const QList<TConsultaCnaAncora> consultas =
            ConsultaProdutosAncora(s, cnas, [&](int feitos, int total) { c.Andamento(feitos, total); });
        QList<TItemOrdemAncora> simulacao;
        qsizetype k = 0;
        // Answers are matched by position: k moves on only for items with a CNA, just as cnas was
        // filled. With items A, one without CNA, and B, consultas[0] belongs to A and consultas[1]
        // to B.
        for (TItem& i : itens) {
            if (i.Cna.isEmpty()) continue;
            const TConsultaCnaAncora& q = consultas[k++];
            if (!q.Achou) {
                QString m = q.Erro;
                // Line breaks and repeated blanks are taken out so that one failure stays one line
                // of the list.
                r.Falhas << m.replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
                continue;
            }
            i.Ean = q.Produto.Ean;
            if (!q.Produto.Descricao.isEmpty()) i.Descricao = q.Produto.Descricao;
            i.Achado = true;
            // The quantity goes out as text with a decimal comma, so 2.5 is sent as "2,5". It is
            // not rounded here, unlike the quantity stored in the quotation.
            simulacao << TItemOrdemAncora{i.Cna, i.Ean, i.Descricao, QString::number(i.Qtde).replace(QLatin1Char('.'), QLatin1Char(','))};
        }
        // With no product found there is nothing to simulate. respostas stays empty and the rows
        // are still replaced below, with price 0.
        if (simulacao.isEmpty()) return;
        c.Texto(QStringLiteral("Verificando cotação Ancora: simulando o pedido na Rede Âncora"));
        c.Andamento(0, 0);
        const TRespostaAncora resp = OrdemCompraAncora(s, QString::number(codPedCompra), condicao, true, simulacao, "Result.xml");
        // The exception leaves before the replacement starts, so the prices of an earlier
        // consultation remain.
        if (!resp.Erros.isEmpty())
            throw EOrvalis(QStringLiteral("Não foi possível consultar web service Âncora!\nMensagem: ") + MensagemErroAncora(resp.Erros));
        for (const TItemSimulacaoAncora& a : LeSimulacaoAncora(resp.Resultado)) respostas.insert(a.Cna, a);
    });
    // Everything gathered: the quotation's rows replaced at once, or not at all.
    RepeteEmConflito(db, [&] {
        // The block may run again after a conflict, so the count restarts here; otherwise items
        // already counted would be counted twice.
        r.Curtos = 0;
        // "with lock" holds the quotation's row until the transaction ends, so nobody can finish
        // it between this check and the writes below.
        const QVariant status = ValorSQL(QStringLiteral("Select Coalesce(Status, 0) From CotacaoFornecedor Where CodCotacao = ? "
                                                        "and CodPedCompra = ? with lock"),
                                         {codCotacao, codPedCompra}, db);
        if (!status.isValid()) throw EOrvalis(QStringLiteral("Cotação não encontrada! Pode ter sido excluída por outro usuário."));
        if (status.toInt() != 0) throw EOrvalis(QStringLiteral("Não é possível consultar Cotação finalizada!"));
        // Offers refer to the product rows about to be replaced, so they go as well. The new rows
        // carry no CodOferta, which means an offer accepted earlier is dropped.
        ExecutaSQL(QStringLiteral("Delete From CotacaoOferta Where CodCotacao = ?"), {codCotacao}, db);
        ExecutaSQL(QStringLiteral("Delete From CotacaoFornecedorProd Where CodCotacao = ?"), {codCotacao}, db);
        QSqlQuery ins = Prepara(QStringLiteral("Insert Into CotacaoFornecedorProd (CodCotacao, CodPro, Qtd, Preco) Values (?, ?, ?, ?)"), db);
        QSqlQuery desc = Prepara(QStringLiteral("Update PedidoDeCompraItens Set DescPro = ? Where CodPedCompra = ? and CodPro = ?"), db);
        for (const TItem& i : itens) {
            // The price stays 0 for an item without CNA, not found, missing from the simulation or
            // only partly served. CarregaComparativo reads prices above 0 only, so such an item
            // does not appear as an answer.
            double preco = 0;
            if (i.Achado) {
                const auto a = respostas.constFind(i.Cna);
                if (a != respostas.cend()) {
                    // A price counts only when the whole requested quantity can be served. With 10
                    // requested and 6 served, the row is stored at 0 and the item is counted in
                    // Curtos.
                    if (a->Pedida == a->Atendida) preco = a->Preco;
                    else ++r.Curtos;
                }
            }
            const QVariant vals[] = {codCotacao, i.CodPro, ArredondaPar(i.Qtde), preco};
            for (int k = 0; k < 4; ++k) ins.bindValue(k, vals[k]);
            Executa(ins);
            if (i.Achado) {
                // Written only for items the network found, so the others keep the description
                // they had; the text is cut to 40 characters.
                desc.bindValue(0, i.Descricao.left(40));
                desc.bindValue(1, codPedCompra);
                desc.bindValue(2, i.CodPro);
                Executa(desc);
            }
        }
    });
    return r;
}

// ---- Comparison -----------------------------------------------------------------------------------

const TRespostaCotacao* MenorResposta(const TItemComparativo& item) {
    const TRespostaCotacao* m = nullptr;
    for (const TRespostaCotacao& r : item.Respostas)
        if (!m || r.PrecoAux < m->PrecoAux) m = &r;
    return m;
}

// Works only on the loaded item and writes nothing to the database. It has to be called again
// after CodForVenc or an answer's PrecoAux changes, or the displayed winner lags behind.
void AtualizaVencedorExibido(TItemComparativo& item) {
    const TRespostaCotacao* r = nullptr;
    if (item.CodForVenc > 0)
        for (const TRespostaCotacao& x : item.Respostas)
            if (x.CodFor == item.CodForVenc) {
                r = &x;
                break;
            }
    // The cheapest answer stands in only while no winner is chosen. A chosen supplier without an
    // answer shows an empty name and price 0, rather than another supplier's price under his
    // choice.
    if (!r && item.CodForVenc <= 0) r = MenorResposta(item);
    item.NomeVenc = r ? r->NomeFor : QString();
    item.PrecoVenc = r ? r->PrecoAux : 0;
}

std::vector<TItemComparativo> CarregaComparativo(int codPedCompra, QSqlDatabase db) {
    std::vector<TItemComparativo> itens;
    QHash<int, size_t> pos;
    // Only items marked with Cotar 'S' take part; a null winner reads as 0, meaning none chosen.
    TLeituraSQL q(QStringLiteral("Select I.CodPro, Coalesce(P.CodProFabr, ''), Coalesce(D.DescDescPro, ''), "
                                 "Coalesce(F.DesFabr, ''), I.Qtde, Coalesce(P.Precus, 0), Coalesce(I.CodForVenc, 0) "
                                 "From PedidoDeCompraItens I Join Produtos P on P.CodPro = I.CodPro "
                                 "Left Join DescProd D on D.CodDescPro = P.CodDescPro "
                                 "Left Join Fabricantes F on F.CodFabr = P.CodFabr "
                                 "Where I.CodPedCompra = ? and I.Cotar = 'S' Order By I.CodPro"),
                  {codPedCompra}, db);
    while (q.Proxima()) {
        TItemComparativo i;
        i.CodPro = q.Inteiro(0);
        i.CodProFabr = q.Texto(1);
        i.Descricao = q.Texto(2);
        i.Fabricante = q.Texto(3);
        i.Qtde = q.Real(4);
        i.Precus = q.Real(5);
        i.CodForVenc = q.Inteiro(6);
        pos.insert(i.CodPro, itens.size());
        itens.push_back(i);
    }
    // Sorted by price and then quotation number, which settles ties in MenorResposta and Top3.
    // Rows with price 0 are unanswered and stay out.
    TLeituraSQL r(QStringLiteral("Select R.CodCotacao, C.CodFor, R.CodPro, F.NomeFor, Coalesce(R.Observacao, ''), "
                                 "Coalesce(R.CodOferta, 0), R.Preco From CotacaoFornecedorProd R "
                                 "Join CotacaoFornecedor C on C.CodCotacao = R.CodCotacao "
                                 "Join Fornecedores F on F.CodFor = C.CodFor "
                                 "Where C.CodPedCompra = ? and R.Preco > 0 Order By R.Preco, R.CodCotacao"),
                  {codPedCompra}, db);
    while (r.Proxima()) {
        const auto it = pos.constFind(r.Inteiro(2));
        // An answer for a product that left the order or is no longer marked has no row to go to.
        if (it == pos.cend()) continue;
        TRespostaCotacao x;
        x.CodCotacao = r.Inteiro(0);
        x.CodFor = r.Inteiro(1);
        x.CodPro = r.Inteiro(2);
        x.NomeFor = r.Texto(3);
        x.Observacao = r.Texto(4);
        x.CodOferta = r.Inteiro(5);
        // Both prices start equal; comparisons, ranking and the displayed winner use PrecoAux.
        x.Preco = x.PrecoAux = r.Real(6);
        itens[*it].Respostas.push_back(x);
    }
    // Has to wait until the answers are loaded, since the displayed winner is picked from them.
    for (TItemComparativo& i : itens) AtualizaVencedorExibido(i);
    return itens;
}

// Returns false when the item has been withdrawn or deleted meanwhile, as the condition on Cotar
// then finds no row.
bool DefineVencedor(int codPedCompra, int codPro, int codFor, QSqlDatabase db) {
    return AtualizaUma(QStringLiteral("Update PedidoDeCompraItens Set CodForVenc = ? Where CodPedCompra = ? and "
                                      "CodPro = ? and Cotar = 'S'"),
                       {codFor, codPedCompra, codPro}, db);
}

// A price of 0 takes the answer out of the comparison at the next load, because CarregaComparativo
// reads only prices above 0.
bool AlteraPrecoResposta(int codCotacao, int codPro, double preco, QSqlDatabase db) {
    return AtualizaUma(QStringLiteral("Update CotacaoFornecedorProd Set Preco = ? Where CodCotacao = ? and CodPro = ?"),
                       {preco, codCotacao, codPro}, db);
}

// The item stays in the purchase order and only loses its mark, so it leaves the comparison and
// the generated orders. A second call finds no row with 'S' and returns false.
bool RetiraItemCotacao(int codPedCompra, int codPro, QSqlDatabase db) {
    return AtualizaUma(QStringLiteral("Update PedidoDeCompraItens Set Cotar = 'N' Where CodPedCompra = ? and "
                                      "CodPro = ? and Cotar = 'S'"),
                       {codPedCompra, codPro}, db);
}

std::vector<TLinhaTop3> Top3(const std::vector<TItemComparativo>& itens) {
    std::vector<TLinhaTop3> r;
    for (const TItemComparativo& i : itens) {
        TLinhaTop3 l;
        l.CodPro = i.CodPro;
        l.CodProFabr = i.CodProFabr;
        l.Descricao = i.Descricao;
        l.Fabricante = i.Fabricante;
        l.Qtd = i.Qtde;
        l.CustoUltEntrada = i.Precus;
        // Sorted in a copy so that the caller's answers keep their order and pointers into them
        // stay valid.
        std::vector<TRespostaCotacao> resp = i.Respostas;
        std::stable_sort(resp.begin(), resp.end(),
                         [](const TRespostaCotacao& a, const TRespostaCotacao& b) { return a.PrecoAux < b.PrecoAux; });
        // With fewer than three answers the remaining places keep their initial values.
        for (size_t k = 0; k < 3 && k < resp.size(); ++k) {
            l.Preco[k] = resp[k].PrecoAux;
            l.Forn[k] = resp[k].NomeFor;
            // The first against the last cost, the others against the first.
            const double base = k == 0 ? l.CustoUltEntrada : l.Preco[0];
            // With a last cost of 10 and prices 9, 9,90 and 12, the deviations are -10 %, +10 %
            // and +33,3 %. Without a last cost none is worked out, not even those measured against
            // the first price.
            if (l.Preco[k] > 0 && l.CustoUltEntrada > 0 && base > 0) l.Desvio[k] = (l.Preco[k] / base - 1) * 100;
        }
        r.push_back(l);
    }
    return r;
}

// A product counts as quoted when its first place holds a price; as places fill from the cheapest
// up, looking at the first is enough.
int ItensCotadosTop3(const std::vector<TLinhaTop3>& linhas) {
    return int(std::count_if(linhas.begin(), linhas.end(), [](const TLinhaTop3& l) { return l.Preco[0] > 0; }));
}

std::vector<TOferta> OfertasPedido(int codPedCompra, QSqlDatabase db) {
    std::vector<TOferta> r;
    TLeituraSQL q(QStringLiteral("Select O.CodCotacao, O.CodPro, O.CodOferta, O.CodProFabr, O.Fabricante, F.NomeFor, "
                                 "O.Valor, Coalesce(O.Estoque, 0) From CotacaoOferta O "
                                 "Join CotacaoFornecedor C on C.CodCotacao = O.CodCotacao "
                                 "Join Fornecedores F on F.CodFor = C.CodFor "
                                 "Where C.CodPedCompra = ? Order By O.CodPro, O.Valor"),
                  {codPedCompra}, db);
    while (q.Proxima()) {
        TOferta o;
        o.CodCotacao = q.Inteiro(0);
        o.CodPro = q.Inteiro(1);
        o.CodOferta = q.Inteiro(2);
        o.CodProFabr = q.Texto(3);
        o.Fabricante = q.Texto(4);
        o.NomeFor = q.Texto(5);
        o.Valor = q.Real(6);
        o.Estoque = q.Real(7);
        r.push_back(o);
    }
    return r;
}

// Puts the offer's price over the supplier's own, which is not kept anywhere here. The observation
// names the offered product and is cut to 200 characters; CodOferta marks the row so that
// ExcluiOferta can recognise it.
bool AceitaOferta(const TOferta& o, QSqlDatabase db) {
    return AtualizaUma(QStringLiteral("Update CotacaoFornecedorProd Set Preco = ?, Observacao = ?, CodOferta = ? "
                                      "Where CodCotacao = ? and CodPro = ?"),
                       {o.Valor, (QStringLiteral("PRODUTO OFERTADO-") + o.CodProFabr + QLatin1Char('-') + o.Fabricante).left(200),
                        o.CodOferta, o.CodCotacao, o.CodPro},
                       db);
}

// Leaves the item unanswered at price 0 instead of bringing back the price from before the offer.
// The condition on CodOferta protects a price that did not come from an offer: the call then
// changes nothing and returns false.
bool ExcluiOferta(int codCotacao, int codPro, QSqlDatabase db) {
    return AtualizaUma(QStringLiteral("Update CotacaoFornecedorProd Set Preco = 0, Observacao = Null, CodOferta = Null "
                                            "Where CodCotacao = ? and CodPro = ? and CodOferta is not null"),
                       {codCotacao, codPro}, db);
}

std::vector<TOrdemGerada> OrdensGeradas(int codPedCompra, QSqlDatabase db) {
    std::vector<TOrdemGerada> r;
    // CodPedRel ties a generated order to the purchase order it came from. The left joins keep an
    // order without items or supplier in the list, with count and total 0, since Count skips the
    // null product.
    TLeituraSQL q(QStringLiteral("Select P.CodPedCompra, P.CodFor, Coalesce(F.NomeFor, ''), Count(I.CodPro), "
                                 "Coalesce(Sum(I.Qtde * I.Precus), 0) From PedidoDeCompra P "
                                 "Left Join Fornecedores F on F.CodFor = P.CodFor "
                                 "Left Join PedidoDeCompraItens I on I.CodPedCompra = P.CodPedCompra "
                                 "Where P.CodPedRel = ? Group By 1, 2, 3 Order By 1"),
                  {codPedCompra}, db);
    while (q.Proxima()) {
        TOrdemGerada o;
        o.Codigo = q.Inteiro(0);
        o.CodFor = q.Inteiro(1);
        o.NomeFor = q.Texto(2);
        o.Itens = q.Inteiro(3);
        o.Total = q.Real(4);
        r.push_back(o);
    }
    return r;
}

// Creates one purchase order per winning supplier and returns their numbers by ascending supplier
// code. Choosing missing winners and creating the orders share one transaction, so a failure
// undoes both. Without a usable winner the result is empty and no order is created.
std::vector<int> GeraOrdensCompra(int codPedCompra, int codVen, QSqlDatabase db) {
    if (codVen <= 0) throw EOrvalis(QStringLiteral("Comprador deve ser informado!"));
    for (int tentativa = 1;; ++tentativa) {
        try {
            TTransacao t(db);
            TravaPedido(codPedCompra, db);
            // Has to follow TravaPedido: a second workstation waits there and then finds the
            // orders of the first, instead of generating them twice.
            if (ValorSQL(QStringLiteral("Select Count(*) From PedidoDeCompra Where CodPedRel = ?"), {codPedCompra}, db).toInt() > 0)
                throw EOrvalis(kMsgOrdensJaGeradas);
            // Items still marked without a winner: the cheapest answer's supplier, read from the stored rows.
            std::vector<TItemComparativo> itens = CarregaComparativo(codPedCompra, db);
            for (TItemComparativo& i : itens) {
                if (i.CodForVenc > 0) continue;
                if (const TRespostaCotacao* r = MenorResposta(i)) {
                    // Stored before the query below, which reads the winners from the table and
                    // not from itens. An item without answers keeps no winner and gets into no
                    // order.
                    ExecutaSQL(QStringLiteral("Update PedidoDeCompraItens Set CodForVenc = ? Where CodPedCompra = ? and CodPro = ?"),
                               {r->CodFor, codPedCompra, i.CodPro}, db);
                    i.CodForVenc = r->CodFor;
                }
            }
            // The winners' answers of the items still marked, by winner.
            struct TLinha {
                int CodPro;
                double Qtde, Preco;
                QVariant Alternativo, DescPro, Obs;
            };
            // A map sorted by supplier code makes the numbering predictable: with 300 as the next
            // number, suppliers 7 and 12 get 300 and 301.
            std::map<int, std::vector<TLinha>> porFornecedor;
            // The inner joins leave out an item whose winner has no stored row for it. The
            // quantity comes from the purchase order's item and the price from the winner's
            // answer.
            QSqlQuery q = ExecutaSQL(
                QStringLiteral("Select I.CodForVenc, I.CodPro, I.Qtde, R.Preco, I.CodigoAlternativo, I.DescPro, R.Observacao "
                               "From PedidoDeCompraItens I "
                               "Join CotacaoFornecedor C on C.CodPedCompra = I.CodPedCompra and C.CodFor = I.CodForVenc "
                               "Join CotacaoFornecedorProd R on R.CodCotacao = C.CodCotacao and R.CodPro = I.CodPro "
                               "Where I.CodPedCompra = ? and I.Cotar = 'S' Order By I.CodForVenc, I.CodPro"),
                {codPedCompra}, db);
            while (q.next())
                porFornecedor[q.value(0).toInt()].push_back(
                    {q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toDouble(), q.value(4), q.value(5), q.value(6)});
            std::vector<int> numeros;
            // No number is asked for when there is nothing to order. Otherwise one is read and
            // counted up per supplier, as in PublicaCotacao.
            int cod = porFornecedor.empty() ? 0
                                            : ProximoCodigo(QStringLiteral("PedidoDeCompra"), QStringLiteral("CodPedCompra"),
                                                            QString(), db);
            QSqlQuery item = Prepara(QStringLiteral("Insert Into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus, "
                                                    "CodigoAlternativo, DescPro, Obs) Values (?, ?, ?, ?, ?, ?, ?)"),
                                     db);
            // Taken once so that the orders of one run carry the same date and time.
            const QDateTime agora = QDateTime::currentDateTime();
            for (const auto& [codFor, linhas] : porFornecedor) {
                // The order's row goes in before its items, which refer to its number. OrdemCompra
                // 'S' marks it as an order to a supplier, and CodPedRel is what the check at the
                // start looks for.
                ExecutaSQL(QStringLiteral("Insert Into PedidoDeCompra (CodPedCompra, Data, CodVen, CodFor, OrdemCompra, CodPedRel) "
                                          "Values (?, ?, ?, ?, 'S', ?)"),
                           {cod, agora, codVen, codFor, codPedCompra}, db);
                for (const TLinha& l : linhas) {
                    const QVariant vals[] = {cod, l.CodPro, l.Qtde, l.Preco, l.Alternativo, l.DescPro, l.Obs};
                    for (int k = 0; k < 7; ++k) item.bindValue(k, vals[k]);
                    Executa(item);
                }
                numeros.push_back(cod++);
            }
            t.Confirma();
            return numeros;
        } catch (const EBancoDados& e) {
            // Only a clash of the order number or a concurrency conflict is tried again. The
            // closing quotation mark in the text keeps longer constraint names with the same
            // beginning from matching; any other error goes to the caller at once.
            if (!((e.ChaveDuplicada() && e.TextoServidor().contains(QLatin1String("PK_PEDIDODECOMPRA\""))) ||
                  ConflitoConcorrencia(e)) ||
                tentativa >= kTentativasNumero)
                throw;
        }
    }
}

}  // namespace orv::compras
