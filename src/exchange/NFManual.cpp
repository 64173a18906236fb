/*
 * Puts a customer's sales orders on manual (paper) invoices. The customer is set first, since
 * document lookups are filtered by him; a typed document then resolves to one order or to the
 * orders of a receivable group, and their items become the editable lines. Confirming splits those
 * lines into consecutively numbered invoices, writes them with the orders held, moves the invoice
 * counter and records an audit text as one unit of work. The lines, the order list and the
 * document name are shared by these steps and emptied together after a successful export.
 */
#include "exchange/NFManual.h"

#include "exchange/ValoresNFe.h"
#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"

namespace orv::exportacao {

namespace {

// Pads to six digits, 123 becoming 000123; a longer number is kept whole.
QString Seis(int n) { return QString::number(n).rightJustified(6, '0'); }

QString MsgNFe(int nota, int codPed) {
    return QStringLiteral("Nota fiscal eletrônica %1 já emitida para o PV %2! Um pedido tem um só documento fiscal.").arg(nota).arg(codPed);
}

// A refusal by a business rule, kept apart from database errors so that Confirma can show it as a
// plain warning. It derives from EOrvalis, so its handler has to come before the general one.
class TRecusa : public EOrvalis {
    using EOrvalis::EOrvalis;
};

}  // namespace

// How many lines fit on one invoice of the configured layout. Case and outer blanks are ignored;
// an empty or unknown layout gets 16.
int LinhasPorNota(const QString& layout) {
    const QString l = layout.trimmed().toUpper();
    if (l == QLatin1String("1100")) return 32;
    if (l == QLatin1String("MODELO1")) return 30;
    if (l == QLatin1String("MODELO2") || l == QLatin1String("MODELO3")) return 22;
    return 16;
}

// Indexes, in list order, of the lines to export: the marked ones or, with none marked, all of
// them. The result is empty only for an empty list.
QVector<int> LinhasExportadas(const QVector<TLinhaNFManual>& linhas) {
    QVector<int> r;
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas[i].Marcada) r << i;
    if (r.isEmpty())
        for (int i = 0; i < linhas.size(); ++i) r << i;
    return r;
}

// Fills invoices in list order and numbers them from primeiroNumero: 35 lines at 16 per invoice
// starting at 101 give 101 and 102 with 16 lines each and 103 with 3. Invoices hold indexes into
// `linhas`, so that list must not change while they are in use.
QVector<TNotaManual> DivideNotas(const QVector<TLinhaNFManual>& linhas, int porNota, int primeiroNumero) {
    QVector<TNotaManual> notas;
    // With zero here each invoice would count as full at once and every line would get its own.
    if (porNota <= 0) porNota = 16;
    TSoma4 geral, descontos;
    for (int i : LinhasExportadas(linhas)) {
        if (notas.isEmpty() || notas.last().Linhas.size() >= porNota) notas.append({primeiroNumero + static_cast<int>(notas.size()), {}, 0, 0});
        TNotaManual& n = notas.last();
        n.Linhas << i;
        // The invoice total is net: the line's share of the order-wide discounts is already taken
        // off.
        n.Total = Fixa4(n.Total + linhas[i].Total - linhas[i].DescontoGeral);
        geral.Soma(linhas[i].Total - linhas[i].DescontoGeral);
        descontos.Soma(linhas[i].DescontoGeral);
    }
    // The order-wide discounts are shared out by each invoice's net total. The last one takes what
    // is left, so rounding loses no cent: 10.00 over three invoices of 100.00 gives 3.33, 3.33 and
    // 3.34.
    double repartido = 0;
    for (int k = 0; k < notas.size(); ++k) {
        // A net total of zero gives no proportion to divide by; the discounts then stay at 0.
        if (geral.Valor() == 0) break;
        if (k == notas.size() - 1) notas[k].Desconto = Arredonda(descontos.Valor() - repartido, 2);
        else notas[k].Desconto = Arredonda(descontos.Valor() * notas[k].Total / geral.Valor(), 2);
        repartido += notas[k].Desconto;
    }
    return notas;
}

TExportacaoNFManual::TExportacaoNFManual(QSqlDatabase db) : m_db(db) {}

// Needed before any load. An unknown code returns false and keeps the previous customer; the
// registration and CNPJ read here go into every invoice header.
bool TExportacaoNFManual::DefineCliente(int codCli) {
    TLeituraSQL l(QStringLiteral("Select NomeCli, IeCli, CnpjCli From Clientes Where CodCli = ?"), {codCli}, m_db);
    if (!l.Proxima()) return false;
    m_codCli = codCli;
    m_nome = l.Texto(0);
    m_ie = l.Texto(1);
    m_cnpj = l.Texto(2);
    return true;
}

// The customer is kept, so another document of his can be loaded right after.
void TExportacaoNFManual::Limpa() {
    Linhas.clear();
    m_pedidos.clear();
    m_documento.clear();
}

// Adds the orders behind a typed number, trying it as a receivable group first and then as an
// order. True means at least one new order came in; orders refused one by one do not stop the
// others.
bool TExportacaoNFManual::CarregaItensDocumento(const QString& documentoDigitado) {
    const QString documento = documentoDigitado.trimmed();
    if (ValidaNumero(documento) && m_pedidos.contains(documento.toInt())) {
        MostraAviso(QStringLiteral("Pedido já inserido na lista de exportação!"));
        return false;
    }
    // Only an order of the current customer counts. The number check comes first because toInt
    // would turn other text into 0.
    auto ehPedido = [this](const QString& doc) {
        return ValidaNumero(doc) &&
               ValorLeitura(QStringLiteral("Select 1 From Pedidos Where CodPed = ? And CodCli = ?"), {doc.toInt(), m_codCli}, m_db).isValid();
    };
    QStringList membros, naoPV;
    {
        TLeituraSQL l(QStringLiteral("Select Distinct Documento From CtItRec Where CodCli = ? And DocGrupo = ? Order By Documento"),
                      {m_codCli, documento}, m_db);
        while (l.Proxima()) (ehPedido(l.Texto(0).trimmed()) ? membros : naoPV) << l.Texto(0).trimmed();
    }
    const bool grupo = !membros.isEmpty() || !naoPV.isEmpty();
    // A group with no order among its members still goes on when the typed number is itself an
    // order.
    if (membros.isEmpty()) {
        if (!ehPedido(documento)) {
            MostraAviso(QStringLiteral("Não foi possível carregar os itens do documento ") + documento + QStringLiteral("\rO Documento ") +
                        documento + QStringLiteral(" para o cliente ") + m_nome + QStringLiteral("\rnão corresponde a um pedido de venda!"));
            return false;
        }
        membros << documento;
    }
    QVector<int> novos;
    for (const QString& m : membros) {
        const int p = m.toInt();
        // Skips orders already in the list, and two group entries that read as the same number.
        if (m_pedidos.contains(p) || novos.contains(p)) continue;
        TLeituraSQL l(QStringLiteral("Select CodNF, Cancelado From Pedidos Where CodPed = ?"), {p}, m_db);
        l.Proxima();
        // A sale gets one invoice: an order invoiced as NF-e or cancelled is not put on paper.
        if (!l.Nulo(0)) {
            MostraAviso(MsgNFe(l.Inteiro(0), p));
            continue;
        }
        if (l.Texto(1) == QLatin1String("S")) {
            MostraAviso(QStringLiteral("PV %1 está cancelado e não será exportado!").arg(p));
            continue;
        }
        // An order already on paper may be exported again if the user agrees; declining skips just
        // that order. The orv:: is needed because the class's own Confirma hides the dialog
        // function.
        if (ValorLeitura(QStringLiteral("Select First 1 1 From ItemNFSaida Where CodPed = ?"), {p}, m_db).isValid() &&
            !orv::Confirma(QStringLiteral("PV %1 já foi exportado para nota fiscal manual! Deseja exportar novamente?").arg(p)))
            continue;
        novos << p;
    }
    if (grupo && !naoPV.isEmpty())
        MostraAviso(QStringLiteral("Os documentos abaixo não são PV e não serão exportados!\r") + naoPV.join(QStringLiteral(" - ")));
    if (novos.isEmpty()) return false;
    // Lines are rebuilt for old and new orders together, so marks and removals made earlier do not
    // carry over.
    QVector<int> todos = m_pedidos;
    todos += novos;
    try {
        // An order of zero value empties the whole list, whereas a database error keeps the former
        // lines and orders.
        if (!MontaLinhas(todos)) {
            Limpa();
            return false;
        }
    } catch (const EOrvalis& e) {
        MostraAviso(QStringLiteral("Erro de operação:\r\n") + e.Mensagem());
        return false;
    }
    m_pedidos = todos;
    m_documento = documento;
    return true;
}

// Works on a local list and replaces Linhas only at the end, so a failure halfway leaves the
// current lines as they were.
bool TExportacaoNFManual::MontaLinhas(const QVector<int>& pedidos) {
    QVector<TLinhaNFManual> linhas;
    for (int p : pedidos) {
        double descTR = 0, acrescTR = 0, totalPed = 0, descontoGeral = 0;
        {
            TLeituraSQL c(QStringLiteral("Select Coalesce(VlrDescTR, 0), Coalesce(VlrAcrescTR, 0), Coalesce(TotalPed, 0), "
                                         "Coalesce(Desconto, 0) From Pedidos Where CodPed = ?"),
                          {p}, m_db);
            if (c.Proxima()) {
                descTR = c.Real(0);
                acrescTR = c.Real(1);
                totalPed = c.Real(2);
                descontoGeral = c.Real(3);
            }
        }
        // Identical lines are one line with their quantities added, never one of them lost.
        TLeituraSQL l(QStringLiteral(
                          "Select I.CodPro, P.CodProFabr, D.DescDescPro, Sum(I.Qtd), I.PreVenda, I.Desconto, P.Icms, P.Ipi, "
                          "Sum(I.Qtd * I.PreVenda * (1 - I.Desconto / 100.0)) "
                          "From PedidosItens I Join Produtos P On P.CodPro = I.CodPro "
                          "Left Join DescProd D On D.CodDescPro = P.CodDescPro Where I.CodPed = ? "
                          "Group By I.CodPro, P.CodProFabr, D.DescDescPro, I.PreVenda, I.Desconto, P.Icms, P.Ipi "
                          "Order By 3, 1"),
                      {p}, m_db);
        TSoma4 totalPedido;
        const int inicio = linhas.size();
        while (l.Proxima()) {
            TLinhaNFManual x;
            x.CodPed = p;
            x.CodPro = l.Inteiro(0);
            x.CodProFabr = l.Texto(1);
            x.Descricao = l.Texto(2);
            x.Qtd = l.Real(3);
            x.Preco = l.Real(4);
            x.PercDesconto = l.Real(5);
            x.PerIcms = l.Real(6);
            x.PerIpi = l.Real(7);
            // Already net of the line's own discount: 3 units at 10.00 with 10% come as 27.00.
            x.Total = l.Real(8);
            // The order's percentage discount comes first, then the cashier discount less
            // surcharge, shared by what remains. For a line of 100.00 in an order with 10%
            // discount, total 270.00 and cashier discount 27.00: 10.00 + 27.00 × 90 / 270 = 19.00.
            // A surcharge above the discount makes the second part negative and raises the line's
            // net value.
            const double g = x.Total * descontoGeral / 100.0;
            // An order without a total shares no cashier discount (no division by zero).
            x.DescontoGeral = g + (totalPed != 0 ? (descTR - acrescTR) * (x.Total - g) / totalPed : 0);
            totalPedido.Soma(x.Total);
            linhas << x;
        }
        // Refuses an order without items or whose lines round to 0.00, and with it the whole load.
        if (Arredonda(totalPedido.Valor(), 2) == 0 || linhas.size() == inicio) {
            MostraErro(QStringLiteral("Erro! Pedido %1 com valor zero!").arg(p));
            return false;
        }
    }
    Linhas = linhas;
    return true;
}

// Loads a group's orders one at a time, each with its own messages. Members that are not numbers
// are passed over silently.
void TExportacaoNFManual::CarregaAgrupamento(const QString& grupo) {
    QStringList membros;
    {
        TLeituraSQL l(QStringLiteral("Select Distinct Documento From CtItRec Where CodCli = ? And DocGrupo = ? Order By Documento"),
                      {m_codCli, grupo.trimmed()}, m_db);
        while (l.Proxima())
            if (ValidaNumero(l.Texto(0).trimmed())) membros << l.Texto(0).trimmed();
    }
    // Checked again at each turn, since loading one member may already have brought in others.
    for (const QString& m : membros)
        if (!m_pedidos.contains(m.toInt())) CarregaItensDocumento(m);
    // Each load sets the document to the member's number; the group's is put back for the audit
    // text.
    m_documento = grupo.trimmed();
}

void TExportacaoNFManual::AlternaMarca(int linha) {
    if (linha >= 0 && linha < Linhas.size()) Linhas[linha].Marcada = !Linhas[linha].Marcada;
}

// The order stays in the list even when its last line goes: Confirma still checks it, and it
// cannot be loaded again until the list is emptied.
void TExportacaoNFManual::RemoveLinha(int linha) {
    if (linha >= 0 && linha < Linhas.size()) Linhas.removeAt(linha);
}

// Net value of the marked lines. It is zero with none marked, although the export then takes them
// all.
double TExportacaoNFManual::TotalMarcado() const {
    TSoma4 s;
    for (const TLinhaNFManual& l : Linhas)
        if (l.Marcada) s.Soma(l.Total - l.DescontoGeral);
    return s.Valor();
}

// Returns the numbers written, or an empty list after showing why it stopped. The lines survive a
// failure, so the user can try again.
QVector<int> TExportacaoNFManual::Confirma(const vendas::TFalhaEtapa& falha) {
    if (Linhas.isEmpty()) return {};
    const int porNota = LinhasPorNota(ValorLeitura(QStringLiteral("Select LayoutNF From Config"), {}, m_db).toString());
    const QString dadosAdic =
        ValorLeitura(QStringLiteral("Select Valor From ValoresPadrao Where Campo = 'NFSAIDADADOSAD'"), {}, m_db).toString();
    QVector<TNotaManual> notas;
    try {
        RepeteEmConflito(m_db, [&] {
            // The number row first: a second workstation confirming now waits here and then reads our last number.
            QSqlQuery trava = ExecutaSQL(QStringLiteral("Update Config Set UltimaNF = UltimaNF Where UltimaNF Is Not Null"), QVariantList{}, m_db);
            // No row matches when UltimaNF is null: without a last number there is nothing to
            // count from.
            if (trava.numRowsAffected() < 1)
                throw TRecusa(QStringLiteral("Não foi possível executar operação! \r\nVerifique a numeração da última nota fiscal emitida!"));
            const int ultima = ValorSQL(QStringLiteral("Select UltimaNF From Config"), {}, m_db).toInt();
            // Catches a counter behind the table: with UltimaNF at 120, an existing invoice 121
            // stops the export before anything is inserted.
            if (ValorSQL(QStringLiteral("Select 1 From NFSaida Where NumNF = ?"), {ultima + 1}, m_db).isValid())
                throw TRecusa(QStringLiteral("A nota número ") + Seis(ultima + 1) +
                              QStringLiteral(" já foi gerada!\r\rConfigure a última nota emitida nas configurações do sistema\re faça a "
                                             "exportação novamente!"));
            // Each order's row held: an NF-e written meanwhile for it stops this, and one being written
            // now waits for this and then finds the paper invoice.
            for (int p : m_pedidos) {
                QSqlQuery u = ExecutaSQL(QStringLiteral("Update Pedidos Set CodNF = CodNF Where CodPed = ? And CodNF Is Null "
                                                        "And Coalesce(Cancelado, 'N') <> 'S'"),
                                         {p}, m_db);
                // One row touched means the order is still free. Otherwise it is read again, only
                // to tell an NF-e from a cancellation in the message.
                if (u.numRowsAffected() == 1) continue;
                TLeituraSQL l(QStringLiteral("Select CodNF From Pedidos Where CodPed = ?"), {p}, m_db);
                if (l.Proxima() && !l.Nulo(0)) throw TRecusa(MsgNFe(l.Inteiro(0), p) + QStringLiteral(" Nenhuma nota foi gerada."));
                throw TRecusa(QStringLiteral("PV %1 foi cancelado em outra estação! Nenhuma nota foi gerada.").arg(p));
            }
            // Split only now, because the first number is not certain until the counter row is
            // held. The assignment replaces any earlier result should this block run again.
            notas = DivideNotas(Linhas, porNota, ultima + 1);
            const QDateTime hoje(QDate::currentDate(), QTime(0, 0));
            QStringList relato{QStringLiteral("Exportacao do documento ") + m_documento, QStringLiteral("Cliente : ") + m_nome,
                               QStringLiteral("Numero de itens : %1").arg(Linhas.size())};
            int exportados = 0;
            for (const TNotaManual& n : notas) exportados += n.Linhas.size();
            relato << QStringLiteral("Foram exportados %1 itens").arg(exportados)
                   << QStringLiteral("Numero de itens nao exportados : %1").arg(Linhas.size() - exportados) << QString()
                   << QStringLiteral("Notas geradas : ");
            for (const TNotaManual& n : notas) {
                // Both totals receive the net value; Desconto is informative here and must not be
                // subtracted from them again.
                ExecutaSQL(QStringLiteral("Insert Into NFSaida (CodCli, NumNF, DtEmissao, TotalItens, TotalNota, Status, DadosAdic, IeCli, "
                                          "CnpjCli, Desconto) Values (?, ?, ?, ?, ?, 'A', ?, ?, ?, ?)"),
                           {m_codCli, n.Numero, hoje, n.Total, n.Total, dadosAdic, m_ie, m_cnpj, n.Desconto}, m_db);
                int item = 0;
                for (int i : n.Linhas) {
                    const TLinhaNFManual& l = Linhas[i];
                    // The line discount goes in as money, not as a percentage: 10% on 3 units at
                    // 10.00 is stored as 3.00. The order-wide share is left to the header.
                    ExecutaSQL(QStringLiteral("Insert Into ItemNFSaida (NumNF, NumItem, CodPro, Qtd, VlrUnit, Desconto, PerIcms, PerIpi, "
                                              "CodPed) Values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               {n.Numero, ++item, l.CodPro, l.Qtd, l.Preco, Arredonda(l.PercDesconto / 100.0 * l.Qtd * l.Preco, 2),
                                l.PerIcms, l.PerIpi, l.CodPed},
                               m_db);
                }
                relato << QStringLiteral("Numero da nota : ") + Seis(n.Numero) << QStringLiteral("Numero de itens : %1").arg(n.Linhas.size())
                       << QStringLiteral("Valor da Nota : ") + FormataFloat(QStringLiteral("#####0.00"), n.Total);
                vendas::EtapaPedido(falha, QStringLiteral("NFSAIDA"));
            }
            // There is at least one invoice here: Linhas was not empty, and with no marks every
            // line is taken. The counter moves along with the inserts, so a failed export uses up
            // no number.
            ExecutaSQL(QStringLiteral("Update Config Set UltimaNF = ?"), {notas.last().Numero}, m_db);
            GravaAuditoria(UsuarioAtual, QStringLiteral("EXPORTACAO DE PV"), relato.join(QStringLiteral("\r")), m_db);
            vendas::EtapaPedido(falha, QStringLiteral("AUDITORIA"));
        });
    } catch (const TRecusa& e) {
        MostraAviso(e.Mensagem());
        return {};
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Ocorreu um erro ao tentar gerar as Notas Fiscais:\r\n") + e.Mensagem());
        return {};
    }
    // A configuration already in memory still holds the old UltimaNF.
    if (cdsConfig().Carregado()) cdsConfig().Recarrega();
    QStringList numeros;
    QVector<int> r;
    for (const TNotaManual& n : notas) {
        numeros << Seis(n.Numero);
        r << n.Numero;
    }
    // Emptied only after success, so confirming twice does not write the same lines again.
    Limpa();
    MostraInformacao(QStringLiteral("Notas geradas : ") + numeros.join(QStringLiteral(" - ")));
    return r;
}

}  // namespace orv::exportacao
