/*
 * Prints a closed order in one of several text layouts, and stores the delivery kind and print
 * note that go with it. MontaLayout picks the layout by letter; each layout reads the order back
 * from the database, opens the page through AbrePedido and prints header, items, services where it
 * has them, totals and foot. TCabecalhoPedido carries the order's fields between these steps, and
 * pg.Linha is the line counter they share. A layout leaves the printer open on success, while on
 * an EOrvalis it abandons the report and rethrows with a heading. GravaEntregaObs is independent
 * of the printer: it locks the order row, checks what the user had read and writes only what the
 * user changed.
 */
#include "sales/ImpressaoPedido.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "sales/BlocosImpressao.h"

#include <QSqlQuery>
#include <QTime>
#include <QVector>
#include <iterator>

namespace orv::vendas {

namespace {

// What the header blocks of the layouts read of an order, its customer and its vehicle.
struct TCabecalhoPedido {
    // Codigo to Finalizadora and the Cancelado mark are filled by LeCabecalhoPedido. Data, Hora
    // and the vehicle line are still empty there: ClienteDoPedido formats the first two, and each
    // layout decides on the third.
    TClienteImpressao Cliente;   // the street alone as the address; the first phone
    int CodCli = 0;
    QString Fax, Categoria, Placa, Modelo, Km, AnoFabr, AnoModelo, Observacao, Tel2, TipoOrc, ObsImpressao, TipoEntrega;
    bool TemNumero = false;    // the customer's number or complement is filled in (even blank)
    bool TemVeiculo = false;   // the order names a vehicle
    // Desconto is the order's general percentage, and a negative one is a surcharge. DescTr and
    // AcrescTr are amounts in money, so the two kinds cannot be added without first turning the
    // percentage into a value.
    double Frete = 0, Despesas = 0, Desconto = 0, TotalPed = 0, DescTr = 0, AcrescTr = 0, TotalItens = 0, TotalServicos = 0;
    QDate Data;
    QTime Hora;
};

// Customer, seller, condition and payment form are inner joins: an order lacking one of them is
// reported as not found. City, quote, vehicle and model are optional and leave their fields empty.
TCabecalhoPedido LeCabecalhoPedido(int codPed, QSqlDatabase db) {
    TLeituraSQL c(QStringLiteral(
                      "Select C.CodCli, C.NomeCli, C.EndCli, C.NumEndCli, C.ComplEndCli, C.BairroCli, CI.DescCidade, CI.UF, "
                      "C.IECli, C.CNPJCli, C.CPFCli, C.CEPCli, C.Tel1Cli, C.FaxCli, C.Categoria, V.NomeVen, CP.DesCondPag, "
                      "F.DesFinal, VE.Placa, M.DesMod, P.Km, VE.AnoFabr, VE.AnoModelo, P.Observacao, C.Tel2Cli, O.TipoOrc, "
                      "P.ObsImpressao, P.TipoEntrega, P.Cancelado, "
                      "Coalesce(P.ValFrete, 0), Coalesce(P.ValDespAce, 0), Coalesce(P.Desconto, 0), Coalesce(P.TotalPed, 0), "
                      "Coalesce(P.VlrDescTr, 0), Coalesce(P.VlrAcrescTr, 0), Coalesce(P.TotalItens, 0), "
                      "Coalesce(P.TotalServicos, 0), P.Data, P.Hora, P.CodVeiculo "
                      "From Pedidos P Join Clientes C On C.CodCli = P.CodCli Join Vendedores V On V.CodVen = P.CodVen "
                      "Join CondPag CP On CP.CodCondPag = P.CodCondPag Join Finalizadoras F On F.CodFinal = P.CodFinal "
                      "Left Join Cidades CI On CI.CodCidade = C.CodCidade Left Join Orcamentos O On O.CodOrc = P.CodOrc "
                      "Left Join Veiculos VE On VE.CodVeiculo = P.CodVeiculo Left Join Modelos M On M.CodMod = VE.CodModelo "
                      "Where P.CodPed = ?"),
                  {codPed}, db);
    if (!c.Proxima()) throw EOrvalis(QStringLiteral("Pedido %1 não encontrado!").arg(codPed));
    TCabecalhoPedido h;
    TClienteImpressao& k = h.Cliente;
    h.CodCli = c.Inteiro(0);
    // Entry i receives column i of the Select, 0 to 27. The indexes after it are fixed too: 28 for
    // the cancelled mark, 29 to 36 for the amounts, 37 to 39 for date, time and vehicle. A column
    // inserted in the middle shifts everything behind it.
    QString* textos[] = {&k.Codigo, &k.Nome,      &k.Endereco, &k.NumEnd,   &k.Compl,      &k.Bairro,   &k.Cidade,    &k.UF,
                         &k.IE,     &k.CNPJ,      &k.CPF,      &k.CEP,      &k.Fone,       &h.Fax,      &h.Categoria, &k.Vendedor,
                         &k.CondPag, &k.Finalizadora, &h.Placa, &h.Modelo,  &h.Km,         &h.AnoFabr,  &h.AnoModelo, &h.Observacao,
                         &h.Tel2,   &h.TipoOrc,   &h.ObsImpressao, &h.TipoEntrega};
    for (int i = 0; i < int(std::size(textos)); ++i) *textos[i] = c.Texto(i);
    h.TemNumero = !c.Nulo(3) || !c.Nulo(4);
    k.Cancelado = c.Texto(28) == QLatin1String("S");
    // The same pairing by position, starting at column 29: Frete is 29, Desconto 31, TotalServicos
    // 36.
    double* valores[] = {&h.Frete, &h.Despesas, &h.Desconto, &h.TotalPed, &h.DescTr, &h.AcrescTr, &h.TotalItens, &h.TotalServicos};
    for (int i = 0; i < int(std::size(valores)); ++i) *valores[i] = c.Real(29 + i);
    h.Data = c.Data(37);
    h.Hora = c.Valor(38).toTime();
    // Tests the order's own vehicle code, so it is true even when the vehicle has no plate.
    // CabecalhoMeiaFolha looks at the plate instead.
    h.TemVeiculo = !c.Nulo(39);
    return h;
}

// Opens the order page: 33 lines (or `linhas`), 96 columns (or the workshop's 132 at 17 per inch),
// keeping the caller's preview, printer and copies.
void AbrePedido(TImpressoraTexto& rdp, bool oficina = false, int linhas = 0) {
    // A copy, not a reference: the next line overwrites rdp.Config, and the caller's three
    // settings would be lost. The changes come before Abre so that the report opens with them.
    const TConfigImpressao pedida = rdp.Config;
    rdp.Config = ConfigPedido();
    if (oficina) {
        rdp.Config.TamanhoQteColunas = 132;
        rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    }
    // Zero keeps the 33 lines of ConfigPedido. The two-copy half sheet asks for 68.
    if (linhas > 0) rdp.Config.TamanhoQteLinhas = linhas;
    rdp.Config.Preview = pedida.Preview;
    rdp.Config.Impressora = pedida.Impressora;
    rdp.Config.NumerodeCopias = pedida.NumerodeCopias;
    rdp.Abre();
}

// The pages of one order, with the customer and the order on every page break.
TPaginaVenda PaginaPedido(TSaida& out, const TCabecalhoPedido& h, int codPed, int largura = 96) {
    TPaginaVenda pg{out};
    pg.Largura = largura;
    pg.Quebra = QStringLiteral(" ***  CLIENTE: %1 - %2 *** PEDIDO %3").arg(h.CodCli).arg(h.Cliente.Nome.left(40)).arg(codPed);
    return pg;
}

// The customer's category, `rotulo` and the order number in seven digits, as the first line shows them.
QString NumeroPedido(const TCabecalhoPedido& h, int codPed, const QString& rotulo) {
    // An empty category still fills its one column, so the label and number stay in place.
    // Category "A", label "  N. " and order 123 give "A  N. 0000123".
    return CompletaTexto(1, 1, h.Categoria, QStringLiteral(" ")) + rotulo + CompletaTexto(1, 7, QString::number(codPed), QStringLiteral("0"));
}

// The first line: the print window's header text (in bold unless `simples`) and, at 83, the
// customer's category, `rotulo` and the order number; `L` ends on the line below.
void LinhaTitulo(TSaida& out, int& L, const TOpcoesPedido& o, const TCabecalhoPedido& h, int codPed, const QString& rotulo,
                 bool simples = false) {
    if (simples) out.Imprime(L, 1, o.Cabecalho);
    else out.Estilo(L, 1, o.Cabecalho, Snegrito);
    // The longest label used, " PED. ", gives 1 + 6 + 7 = 14 characters, from column 83 to 96, the
    // last one of the page. A longer label or a wider number would run over it.
    out.Imprime(L, 83, NumeroPedido(h, codPed, rotulo));
    ++L;
}

QString LinhaVeiculo(const TCabecalhoPedido& h) {
    return QStringLiteral("VEICULO: ") + h.Modelo + QStringLiteral("     PLACA: ") + h.Placa + QStringLiteral("     KM: ") + h.Km +
           QStringLiteral("     ANO FABR/MOD: ") + h.AnoFabr + QLatin1Char('/') + h.AnoModelo;
}

// The customer block of the order. `enderecoCompleto`: number and complement follow the street;
// the vehicle line is the caller's to set.
TClienteImpressao ClienteDoPedido(const TCabecalhoPedido& h, const QString& formatoHora, bool enderecoCompleto) {
    // Works on a copy, so h keeps the street alone and can serve a layout that prints the number
    // on its own line.
    TClienteImpressao c = h.Cliente;
    if (enderecoCompleto) c.Endereco += QLatin1Char(' ') + c.NumEnd + c.Compl;
    c.Data = h.Data.toString(QStringLiteral("dd/MM/yyyy"));
    c.Hora = h.Hora.toString(formatoHora);
    return c;
}

// The header of the half sheets that print the order as the terminal showed it, from the first
// line down to the dashes, the vehicle line when the order has a plate.
void CabecalhoMeiaFolha(TSaida& out, TPaginaVenda& pg, const TCabecalhoPedido& h, const TOpcoesPedido& o, int codPed,
                        const QString& formatoHora, bool veiculoNegrito) {
    int& L = pg.Linha;
    LinhaTitulo(out, L, o, h, codPed, QStringLiteral("  N. "));
    TFormatoCliente f;
    f.VeiculoNegrito = veiculoNegrito;
    TClienteImpressao c = ClienteDoPedido(h, formatoHora, true);
    // The plate decides here, so an order whose vehicle has a blank plate prints no vehicle line.
    if (!h.Placa.trimmed().isEmpty()) c.Veiculo = LinhaVeiculo(h);
    ImprimeCliente(out, L, c, f);
    ImprimePagamento(out, L, pg.Largura, c, f);
}

// Instalments in due-date order (the customer reads them as a schedule), at most 13, three a line;
// `L` ends on the line after them.
void ImprimeParcelas(TSaida& out, int& L, int codCli, int codPed, QSqlDatabase db) {
    // The order number is compared as text, since Documento is bound as a string. Each amount is
    // the instalment less its discount plus its surcharge, and NPrest settles the order of
    // instalments due on the same day.
    TLeituraSQL p(QStringLiteral("Select First 13 DataVenc, ValPrest - Coalesce(Desconto, 0) + Coalesce(Acrescimo, 0) "
                                 "From CtItRec Where CodCli = ? And Documento = ? Order By DataVenc, NPrest"),
                  {codCli, QString::number(codPed)}, db);
    int n = 0;
    while (p.Proxima()) {
        ++n;
        // Three columns of 32: instalments 1, 2 and 3 start at columns 1, 33 and 65, and the
        // fourth returns to column 1 on the next line.
        out.Imprime(L, 1 + ((n - 1) % 3) * 32,
                    FormataAlinhado(QStringLiteral("#0"), n) + QStringLiteral("o ") + p.Data(0).toString(QStringLiteral("dd/MM/yyyy")) +
                        QStringLiteral("   ") + FormataFloat(QStringLiteral("####0.00"), p.Real(1)));
        if (n % 3 == 0) ++L;
    }
    // Closes the last row. After 3, 6, 9 or 12 instalments the loop has already moved on, so this
    // leaves a blank line; an order without instalments leaves one as well.
    ++L;
}

// The order's services with their installers: the description registered for the service (the
// typed one for a service without a registered description), or the text typed on the line.
QVector<TServicoImpressao> ServicosPedido(int codPed, bool comCancelados, QSqlDatabase db, bool descricaoDigitada = false) {
    // The three values bind in the order of the question marks: the description flag in the
    // Select, the order code, then the cancelled flag in the Where. A NULL in Cancelado counts as
    // not cancelled. The column order is the one LeServicosImpressao reads and matches the quote's
    // query.
    return LeServicosImpressao(QStringLiteral("Select Case When ? = 1 Or Coalesce(S.CodServico, 0) < 1 Or D.DescDescPro Is Null "
                                     "Then S.DescServ Else D.DescDescPro End, A1.NomeAplic, A2.NomeAplic, A3.NomeAplic, "
                                     "Coalesce(S.Qtd, 0), Coalesce(S.Valor, 0), Coalesce(S.PrecoInf, S.Valor, 0), Coalesce(S.Desconto, 0) "
                                     "From PedidosServicos S Left Join Servicos SV On SV.CodServico = S.CodServico "
                                     "Left Join DescProd D On D.CodDescPro = SV.CodDesc "
                                     "Left Join Aplicadores A1 On A1.CodAplic = S.CodAplic "
                                     "Left Join Aplicadores A2 On A2.CodAplic = S.CodAplic2 "
                                     "Left Join Aplicadores A3 On A3.CodAplic = S.CodAplic3 "
                                     "Where S.CodPed = ? And (? = 1 Or Coalesce(S.Cancelado, 'N') = 'N') Order By S.Item"),
                      {descricaoDigitada ? 1 : 0, codPed, comCancelados ? 1 : 0}, db);
}

// One printable line, with free-form and registered products already brought to the same fields.
// Livre marks a code of zero or less, Desconto is a percentage, and PrecoInf is the typed price,
// equal to PreVenda when none was stored.
struct TItemPedido {
    QString Local, Codigo, Referencia, CodProFabr, Descricao, DesFabr, InfCompl, Unidade;
    bool Livre = false;
    double Qtd = 0, PreVenda = 0, PrecoInf = 0, Desconto = 0;
};

// The order's product lines in the print window's order; a free-form line brings its own texts.
QVector<TItemPedido> ItensPedido(int codPed, int ordem, QSqlDatabase db) {
    // The numbers are positions in the Select below: 4 is the manufacturer's code, 5 the
    // description, 1 the location. Sorting by position uses the Case results, so free-form lines
    // sort by their own texts; moving a column changes the sorting. qBound keeps an unexpected
    // value inside the array, and 3 or more means no sorting.
    static const char* const ordens[] = {"Order By 4", "Order By 5", "Order By 1", ""};
    QVector<TItemPedido> r;
    TLeituraSQL it(QStringLiteral("Select P.Local, I.CodPro, P.ReferenciaInterna, "
                                  "Case When I.CodPro <= 0 Then PD.CodProFabr Else P.CodProFabr End, "
                                  "Case When I.CodPro <= 0 Then PD.Descricao Else D.DescDescPro End, "
                                  "Case When I.CodPro <= 0 Then PD.Fabricante Else FB.DesFabr End, "
                                  "P.InfCompl, P.CodUn, Coalesce(I.Qtd, 0), Coalesce(I.PreVenda, 0), "
                                  "Coalesce(I.PrecoInf, I.PreVenda, 0), Coalesce(I.Desconto, 0) "
                                  "From PedidosItens I Join Produtos P On P.CodPro = I.CodPro "
                                  "Left Join DescProd D On D.CodDescPro = P.CodDescPro "
                                  "Left Join Fabricantes FB On FB.CodFabr = P.CodFabr "
                                  "Left Join PedidosPD PD On PD.CodPed = I.CodPed And PD.CodPro = I.CodPro "
                                  "Where I.CodPed = ? ") +
                       QString::fromLatin1(ordens[qBound(0, ordem, 3)]),
                   {codPed}, db);
    while (it.Proxima()) {
        TItemPedido x;
        x.Local = it.Texto(0);
        x.Codigo = it.Texto(1);
        x.Livre = it.Inteiro(1) <= 0;
        x.Referencia = it.Texto(2);
        x.CodProFabr = it.Texto(3);
        x.Descricao = it.Texto(4);
        x.DesFabr = it.Texto(5);
        x.InfCompl = it.Texto(6);
        x.Unidade = it.Texto(7);
        x.Qtd = it.Real(8);
        x.PreVenda = it.Real(9);
        x.PrecoInf = it.Real(10);
        x.Desconto = it.Real(11);
        r << x;
    }
    return r;
}

// The common foot: the observation, the two messages, the delivery kind two lines below the second
// message and the customer's signature block at `colunaAssinatura`.
void RodapeComum(TSaida& out, TPaginaVenda& pg, const TImpressoraTexto& rdp, const TCabecalhoPedido& h, const TOpcoesPedido& o,
                 int colunaAssinatura, bool quebras) {
    // With `quebras` each step may change the page; without it L simply advances. The callers here
    // pass false, so they must leave enough rows free before calling.
    int& L = pg.Linha;
    auto proxima = [&] {
        if (quebras) pg.ProximaRodape(31);
        else ++L;
    };
    out.Imprime(L, 1, o.Observacao);
    proxima();
    out.Imprime(L, 1, o.Msg1);
    proxima();
    out.Imprime(L, 1, o.Msg2);
    // L is on the second message here. On a 33-line page the delivery text needs L at 31 or less
    // and the signature, which takes L and L + 1, needs 32 or less. What does not fit is left out
    // rather than moved to a new page, and a cancelled order shows no delivery text.
    if (!h.Cliente.Cancelado && L + 2 <= rdp.TamanhoQteLinhas()) out.Imprime(L + 2, 1, o.TipoEntregaTexto);
    if (o.AssinaturaCliente && L < rdp.TamanhoQteLinhas()) {
        out.Imprime(L, colunaAssinatura, QString(40, QLatin1Char('-')));
        out.Imprime(L + 1, colunaAssinatura, h.Cliente.Nome.left(40));
    }
}

// Amounts as the terminal shows them in its fields.
QString ComoExibido(double v) { return FormataFloat(QStringLiteral("###,###,##0.00"), v); }

// Picks the value for the column that TituloCodigo heads. Both look at the same option and must
// change together, or the heading would not match the codes below it.
QString CodigoInterno(const TOpcoesPedido& o, const QString& referencia, const QString& codigo) {
    return o.ReferenciaInterna ? referencia : codigo;
}

QString TituloCodigo(const TOpcoesPedido& o) { return o.ReferenciaInterna ? QStringLiteral("REF INT") : QStringLiteral("COD INT"); }

}  // namespace

// Fills in what the settings know; the remaining options keep the struct's defaults for the caller
// to set. The signature block is on when IMPCLIENTEPV is 0 or has no value, and off for other
// numbers.
TOpcoesPedido TOpcoesPedido::DaConfiguracao() {
    TConfig& c = cdsConfig();
    if (!c.Carregado()) c.Carrega();
    TOpcoesPedido o;
    o.Cabecalho = c.Texto(QStringLiteral("CABECALHOPV"));
    o.AssinaturaCliente = c.Inteiro(QStringLiteral("IMPCLIENTEPV"), 0) == 0;
    o.Msg1 = c.Texto(QStringLiteral("MSG1"));
    o.Msg2 = c.Texto(QStringLiteral("MSG2"));
    return o;
}

// The starting point of the layouts: AbrePedido applies it and then adjusts width, font, number of
// lines and the caller's printer settings.
TConfigImpressao ConfigPedido() {
    TConfigImpressao c;
    c.TamanhoQteLinhas = 33;
    c.TamanhoQteColunas = 96;
    c.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    c.TitulodoRelatorio = QStringLiteral("Visualização de impressão");
    return c;
}

namespace {
// Reduces a screen text or a stored value to its code: "Entregar" gives "E", " cliente retira"
// gives "C", and other texts give an empty string. Reading and writing both pass through here, so
// the two sides can be compared directly.
QString LetraEntrega(const QString& texto) {
    const QString letra = texto.trimmed().left(1).toUpper();
    return letra == QLatin1String("E") || letra == QLatin1String("C") ? letra : QString();
}
// Turns "no delivery kind" into a database NULL that still has a text type, instead of storing an
// empty string.
QVariant TextoOuNulo(const QString& t) { return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t); }
}  // namespace

// `lido` is what the window read when it opened, and the comparison with it decides which fields
// the user changed. The result is what the order holds afterwards, whether or not something was
// written, so the caller can print from it.
TEntregaObs GravaEntregaObs(int codPed, const TEntregaObs& lido, const QString& tipoEntregaTexto, const QString& observacao,
                            const std::optional<TFaseVista>& entraNaEntrega, const QString& usuario, QSqlDatabase db) {
    const QString letra = LetraEntrega(tipoEntregaTexto);
    const QString obs = observacao.trimmed();
    const bool mudaTipo = letra != lido.Tipo;
    const bool mudaObs = obs != lido.Observacao.trimmed();
    // Declared outside the lambda so that it outlives it. Each run of the lambda reads it again,
    // so a repetition after a conflict starts from fresh values.
    TEntregaObs gravado;
    try {
        RepeteEmConflito(db, [&] {
            // The order row first, as every writer of its phase takes it; a cancelled order takes
            // nothing and still prints.
            QSqlQuery g = ExecutaSQL(QStringLiteral("Update Pedidos Set CodPed = CodPed Where CodPed = ? And Cancelado = 'N'"), {codPed}, db);
            // Read after the update above has taken the row, so another writer cannot change these
            // values between the checks and the writes.
            gravado = LeEntregaObs(codPed, db);
            // No row matched: the order is cancelled or does not exist. The function ends without
            // an error and returns the stored values.
            if (g.numRowsAffected() != 1) return;
            // What another workstation changed meanwhile stays: only the user's own changes are
            // written, and only over what this window read.
            if ((mudaTipo && gravado.Tipo != lido.Tipo) || (mudaObs && gravado.Observacao.trimmed() != lido.Observacao.trimmed()))
                throw EOrvalis(kMsgEntregaObsAlterada.arg(codPed));
            if (entraNaEntrega) {
                // The order must still be in the phase the window showed. If a newer phase row
                // exists, its CodFluxo differs and nothing is written.
                if (UltimaFasePedido(codPed, db).CodFluxo != entraNaEntrega->CodFluxo) throw EOrvalis(kMsgFaseAlterada.arg(codPed));
                const int codFluxo = ProximoCodigo(QStringLiteral("PedidosFluxo"), QStringLiteral("CodFluxo"), QString(), db);
                ExecutaSQL(QStringLiteral("Insert Into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase) "
                                          "Values (?, ?, ?, Current_Date, Current_Time, 'AR')"),
                           {codFluxo, codPed, usuario.left(10)}, db);
                // The history row and the order's own copy of the current phase are written
                // together; leaving one out would make the two disagree.
                ExecutaSQL(QStringLiteral("Update Pedidos Set CodFluxo = ?, Fase = 'AR' Where CodPed = ?"), {codFluxo, codPed}, db);
            }
            if (mudaTipo) {
                ExecutaSQL(QStringLiteral("Update Pedidos Set TipoEntrega = ? Where CodPed = ?"), {TextoOuNulo(letra), codPed}, db);
                // Mirrors the write in the result, so the caller gets the new value without
                // another read.
                gravado.Tipo = letra;
            }
            if (mudaObs) {
                ExecutaSQL(QStringLiteral("Update Pedidos Set ObsImpressao = ? Where CodPed = ?"), {obs, codPed}, db);
                gravado.Observacao = obs;
            }
        });
    } catch (const EBancoDados& e) {
        // Database errors get a message of their own that tells the user the printing stopped. The
        // EOrvalis refusals thrown in the lambda are not database errors and do not take this
        // wording. The cause is added when ExcecaoBanco says there is one.
        throw EOrvalis(QStringLiteral("Não foi possível gravar o tipo de entrega e a observação do pedido! A impressão foi cancelada.") +
                       (e.ExcecaoBanco() ? QStringLiteral("\r\n") + e.Mensagem() : QString()));
    }
    return gravado;
}

// An order that does not exist gives the empty defaults instead of an error. The note is returned
// as stored, untrimmed, which is why GravaEntregaObs trims both sides before comparing.
TEntregaObs LeEntregaObs(int codPed, QSqlDatabase db) {
    TEntregaObs r;
    TLeituraSQL l(QStringLiteral("Select TipoEntrega, ObsImpressao From Pedidos Where CodPed = ?"), {codPed}, db);
    if (l.Proxima()) {
        r.Tipo = LetraEntrega(l.Texto(0));
        r.Observacao = l.Texto(1);
    }
    return r;
}

// The latest phase is the one with the highest CodFluxo, not the latest date. An order without
// history returns the default TFaseVista.
TFaseVista UltimaFasePedido(int codPed, QSqlDatabase db) {
    TFaseVista f;
    TLeituraSQL l(QStringLiteral("Select First 1 CodFluxo, Fase From PedidosFluxo Where CodPed = ? Order By CodFluxo Desc"), {codPed}, db);
    if (l.Proxima()) {
        f.CodFluxo = l.Inteiro(0);
        f.Fase = l.Texto(1).trimmed();
    }
    return f;
}

// The fullest layout: instalments, wide amount columns, products and services. The order is read
// before the page opens, so an unknown order fails before a report exists.
void MontaFolhaInteira(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    try {
        const TCabecalhoPedido h = LeCabecalhoPedido(codPed, db);
        AbrePedido(rdp);
        TSaida out{rdp};
        TPaginaVenda pg = PaginaPedido(out, h, codPed);
        int& L = pg.Linha;
        LinhaTitulo(out, L, o, h, codPed, QStringLiteral("  N. "));
        TFormatoCliente f;
        f.LinhaNumero = h.TemNumero;
        ImprimeCliente(out, L, ClienteDoPedido(h, QStringLiteral("HH:mm:ss"), false), f);
        const QString titulo = QStringLiteral("FORMA PAG: ") + h.Cliente.Finalizadora + QStringLiteral(" - PARCELAS : ");
        // Centres the title between dashes: 40 characters get 28 on each side, filling 96 columns,
        // while 41 get 27 and fill 95. A title wider than the page gets none, since qMax prevents
        // a negative count.
        const QString tracos(qMax(0, (96 - int(titulo.size())) / 2), QLatin1Char('-'));
        out.Imprime(L, 1, tracos + titulo + tracos);
        ++L;
        ImprimeParcelas(out, L, h.CodCli, codPed, db);
        // Every amount column holds 9.999.999,99 and the quantity 99.999,999, right-aligned with a
        // blank before the next; the description beside them is cut to make the room.
        const TColunasValores& colunas = kValoresLargos96;
        // Width left from a column up to the last text column, both included. A description
        // starting further right is cut sooner, so it cannot run into the amounts.
        const auto ate = [](int coluna) { return kFimTextoLargo - coluna + 1; };
        out.Imprime(L, 1, pg.Tracos());
        ++L;

        // This list sorts by the product's registered columns, so a free-form line sorts by its
        // Produtos row rather than by its typed texts, unlike in ItensPedido. The clamp in the
        // query works the same way.
        static const char* const ordens[] = {"Order By P.CodProFabr", "Order By D.DescDescPro", "Order By P.Local", ""};
        TLeituraSQL it(QStringLiteral("Select P.Local, I.CodPro, P.ReferenciaInterna, P.CodProFabr, D.DescDescPro, I.Qtd, "
                                      "I.PreVenda, Coalesce(I.Desconto, 0), PD.CodProFabr, PD.Fabricante, PD.Descricao "
                                      "From PedidosItens I Join Produtos P On P.CodPro = I.CodPro "
                                      "Left Join DescProd D On D.CodDescPro = P.CodDescPro "
                                      "Left Join PedidosPD PD On PD.CodPed = I.CodPed And PD.CodPro = I.CodPro "
                                      "Where I.CodPed = ? ") +
                           QString::fromLatin1(ordens[qBound(0, o.OrdemItens, 3)]),
                       {codPed}, db);
        ImprimeCelulas(out, L, {{1, QStringLiteral("LOCAL")}, {12, TituloCodigo(o)}, {25, QStringLiteral("N FABR")}, {39, QStringLiteral("DESC")}});
        ImprimeTitulosValores(out, L, colunas);
        ++L;
        double subtotal = 0, corrente = 0;
        while (it.Proxima()) {
            const QString codigo = CodigoInterno(o, it.Texto(2), it.Texto(1));
            // Free-form lines take code, maker and description from PedidosPD and print the maker
            // in nine columns at 39 with the description from 49. Registered products have no
            // maker here and give the description the whole width from 39.
            if (it.Inteiro(1) <= 0)
                ImprimeCelulas(out, L, {{1, it.Texto(0), 10}, {12, codigo, 12}, {25, o.MostrarCodFabr ? it.Texto(8) : QString(), 13},
                                        {39, it.Texto(9), 9}, {49, it.Texto(10), ate(49)}});
            else
                ImprimeCelulas(out, L, {{1, it.Texto(0), 10}, {12, codigo, 12}, {25, o.MostrarCodFabr ? it.Texto(3) : QString(), 15},
                                        {39, it.Texto(4), ate(39)}});
            const double qtd = it.Real(5), desc = it.Real(7);
            // A negative general percentage goes into the unit price: 200.00 at -5 prints as
            // 210.00. A positive one leaves the price alone and is shown at the foot.
            const double preco = h.Desconto >= 0 ? it.Real(6) : it.Real(6) - it.Real(6) * h.Desconto / 100.0;
            const double descLinha = qtd * preco * desc / 100.0;
            const double total = qtd * preco - descLinha;
            ImprimeValores(out, L, colunas, qtd, preco, descLinha, total);
            subtotal += total;
            // Rounded as the amount is printed before it is added, so the total equals the sum of
            // the visible lines. `subtotal` keeps the fractions and only feeds the subtotal row.
            corrente += ArredondaMascara(total, QStringLiteral("#####0.00"));
            pg.ProximaItem();
        }
        it.Fecha();
        const QVector<TServicoImpressao> servs = ServicosPedido(codPed, false, db);
        if (!servs.isEmpty() && subtotal > 0) ImprimeSubtotal(out, L, subtotal, true, &colunas);
        // The call adds the services to `corrente` and returns their part, which the foot needs to
        // separate products from services again.
        const double servicos = ImprimeServicos96(out, pg, servs, {false, true, true, &colunas}, corrente);

        // A short order has its totals pushed down to row 24, so the foot sits at the same height
        // on the form. A longer one goes on from where it is, and the ProximaRodape steps handle
        // the page limit.
        if (L < 24) L = 24;
        out.Imprime(L, 1, pg.Tracos());
        pg.ProximaRodape(30);
        // A total of 0 (an order of free lines only, or everything discounted) has no share to
        // spread the cashier's discounts over: they are left out rather than divided by 0.
        const double g = h.TotalPed != 0 ? corrente * h.Desconto / 100.0 / h.TotalPed : 0.0;
        const double d = (corrente - servicos) * h.Desconto / 100.0 - h.DescTr * g + h.AcrescTr * g;
        // The amounts of the totals in the total column's width, their captions just before them.
        const QString valor = QString::fromLatin1(colunas.MascaraValor);
        if (d > 0) out.Imprime(L, colunas.Total - 10, QStringLiteral("Desconto  ") + FormataAlinhado(valor, d));
        pg.ProximaRodape(30);
        // The rule takes its length from the mask, so it stays as wide as the total below it if
        // the mask changes.
        out.Imprime(L, colunas.Total, QString(valor.size(), QLatin1Char('_')));
        pg.ProximaRodape(30);
        out.Imprime(L, 40, QStringLiteral("Desp.Acessória:"));
        out.Valor(L, 56, valor, h.Despesas);
        out.Imprime(L, 67, QStringLiteral("Frete:"));
        out.Valor(L, 73, valor, h.Frete);
        // Freight and expenses are added after the discount and are not reduced by it. The test on
        // d matches the one that prints the discount row.
        out.Valor(L, colunas.Total, valor, corrente + h.Frete + h.Despesas - (d > 0 ? d : 0));
        pg.ProximaRodape(30);

        out.Imprime(L, 1, o.Observacao.trimmed());
        pg.ProximaRodape(31);
        out.Imprime(L, 1, o.Msg1);
        pg.ProximaRodape(31);
        out.Imprime(L, 1, o.Msg2);
        if (!h.Cliente.Cancelado && L < rdp.TamanhoQteLinhas()) out.Imprime(L + 1, 5, o.TipoEntregaTexto);
        if (o.AssinaturaCliente && L < rdp.TamanhoQteLinhas()) {
            out.Imprime(L, 56, QString(40, QLatin1Char('-')));
            out.Imprime(L + 1, 56, h.Cliente.Nome.left(40));
        }
    } catch (const EOrvalis& e) {
        // The order may fail to load before AbrePedido runs, so the report is abandoned only if it
        // is open.
        if (rdp.Aberto()) rdp.Aborta();
        throw EOrvalis(QStringLiteral("Erro ao gerar pedido!\r\n") + e.Mensagem());
    }
}

// Serves both "M", one half sheet of 33 lines, and "D", two copies on one sheet of 68. The flag
// reaches the page length, the TSaida and the last usable row, which have to agree.
void MontaMeiaFolha(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, bool duasVias, QSqlDatabase db) {
    try {
        const TCabecalhoPedido h = LeCabecalhoPedido(codPed, db);
        AbrePedido(rdp, false, duasVias ? 68 : 0);
        TSaida out{rdp, duasVias};
        // The cutting line goes straight to rdp rather than through `out`, so it is written once,
        // on row 35. Its 46 pairs take 92 columns and " <<<" fills the remaining 4.
        if (duasVias)
            rdp.Imprime(35, 1, QString(QStringLiteral("- ")).repeated(46) + QStringLiteral(" <<<"));
        TPaginaVenda pg = PaginaPedido(out, h, codPed);
        int& L = pg.Linha;
        LinhaTitulo(out, L, o, h, codPed, h.TipoOrc == QLatin1String("S") ? QStringLiteral(" OS. ") : QStringLiteral(" PED. "), duasVias);
        TClienteImpressao c = ClienteDoPedido(h, QStringLiteral("HH:mm"), true);
        if (!h.Tel2.trimmed().isEmpty()) c.Fone += QStringLiteral(" / ") + h.Tel2;
        // Depends on the order having a vehicle code, not on the plate, and the same condition
        // decides further down whether services are printed.
        if (h.TemVeiculo) c.Veiculo = LinhaVeiculo(h);
        ImprimeCliente(out, L, c, {});
        ImprimePagamento(out, L, 96, c, {});

        static const char* const ordens[] = {"Order By P.CodProFabr", "Order By D.DescDescPro", "Order By P.Local", ""};
        TLeituraSQL it(QStringLiteral("Select P.Local, I.CodPro, P.ReferenciaInterna, P.CodProFabr, FB.DesFabr, D.DescDescPro, "
                                      "I.Qtd, I.PreVenda, Coalesce(I.Desconto, 0) From PedidosItens I "
                                      "Join Produtos P On P.CodPro = I.CodPro Join DescProd D On D.CodDescPro = P.CodDescPro "
                                      "Join Fabricantes FB On FB.CodFabr = P.CodFabr Where I.CodPed = ? ") +
                           QString::fromLatin1(ordens[qBound(0, o.OrdemItens, 3)]),
                       {codPed}, db);
        // The line discount in money, wider than the full sheet's.
        constexpr TColunasValores valores{69, 74, 85, 91, 65, 75, 82, 89, "###0.00"};
        double corrente = 0, subtotal = 0;
        bool cabecalhoItens = false;
        while (it.Proxima()) {
            // Whether there are items is known only when the first row arrives, so the headings
            // are drawn then, once. An order without products prints no empty table.
            if (!cabecalhoItens) {
                cabecalhoItens = true;
                ++L;
                ImprimeCelulas(out, L, {{1, QStringLiteral("LOCAL")}, {12, TituloCodigo(o)}, {24, QStringLiteral("N FABR")},
                                        {40, QStringLiteral("FABR")}, {49, QStringLiteral("DESC")}});
                ImprimeTitulosValores(out, L, valores);
                ++L;
                out.Imprime(L, 1, pg.Tracos());
                ++L;
            }
            ImprimeCelulas(out, L, {{1, it.Texto(0), 10}, {12, CodigoInterno(o, it.Texto(2), it.Texto(1)), 8},
                                    {24, o.MostrarCodFabr ? it.Texto(3) : QString(), 14}, {40, it.Texto(4), 8}, {49, it.Texto(5), 13}});
            const double qtd = it.Real(6), preco = it.Real(7);
            const double descLinha = qtd * preco * it.Real(8) / 100.0;
            const double total = qtd * preco - descLinha;
            ImprimeValores(out, L, valores, qtd, preco, descLinha, total);
            subtotal += total;
            corrente += ArredondaMascara(total, QStringLiteral("#####0.00"));
            pg.ProximaItem();
        }
        it.Fecha();

        double servicos = 0;
        // Without a vehicle the services are neither read nor printed, and `servicos` stays 0 for
        // the discount below. The last argument asks for the description typed on the line instead
        // of the registered one.
        if (h.TemVeiculo) {
            const QVector<TServicoImpressao> servs = ServicosPedido(codPed, false, db, true);
            if (!servs.isEmpty() && subtotal > 0) ImprimeSubtotal(out, L, subtotal, true);
            servicos = ImprimeServicos96(out, pg, servs, {}, corrente);
        }

        pg.InicioTotais(23);
        out.Imprime(L, 1, pg.Tracos());
        pg.ProximaRodape(30);
        out.Imprime(L, 76, QStringLiteral("Tot. Itens  ") + FormataAlinhado(QStringLiteral("####0.00"), corrente));
        pg.ProximaRodape(30);
        // The percentage applies to products alone, then the cashier's amounts come in as money.
        // Products of 200 and services of 50 make `corrente` 250; with 10%, a discount of 5 and a
        // surcharge of 2, d = 20 + 5 - 2 = 23 and the total before freight is 227.
        const double d = (corrente - servicos) * h.Desconto / 100.0 + h.DescTr - h.AcrescTr;
        if (d > 0) {
            out.Imprime(L, 76, QStringLiteral("Desconto    ") + FormataAlinhado(QStringLiteral("####0.00"), d));
            // The step is inside the test, so without a discount the rest of the foot moves up one
            // row.
            pg.ProximaRodape(30);
        }
        out.Imprime(L, 87, QStringLiteral("_________"));
        pg.ProximaRodape(30);
        out.Imprime(L, 40, QStringLiteral("Desp.Acessória:"));
        out.Imprime(L, 55, FormataFloat(QStringLiteral("#0.00"), h.Despesas));
        out.Imprime(L, 65, QStringLiteral("Frete:"));
        out.Imprime(L, 71, FormataFloat(QStringLiteral("#0.00"), h.Frete));
        out.Valor(L, 87, QStringLiteral("#####0.00"), corrente + h.Frete + h.Despesas - (d > 0 ? d : 0));
        pg.ProximaRodape(30);
        out.Imprime(L, 1, h.ObsImpressao);
        pg.ProximaRodape(31);
        out.Imprime(L, 1, o.Msg1);
        pg.ProximaRodape(31);
        out.Imprime(L, 1, o.Msg2);
        // With two copies the printer's own length covers both halves, so the limit of the upper
        // one is given as 32, clear of the cutting line on 35.
        const int ultima = duasVias ? 32 : rdp.TamanhoQteLinhas();
        if (!h.Cliente.Cancelado && L < ultima) {
            // Comes from the stored order, not from the print options. A blank or other value
            // prints as collected by the customer.
            const bool entregar = h.TipoEntrega == QLatin1String("E");
            if (duasVias) out.Imprime(qMin(L + 2, ultima), 1, entregar ? QStringLiteral("ENTREGAR") : QStringLiteral("CLIENTE RETIRA"));
            else out.Imprime(L + 1, 1, entregar ? QStringLiteral("<<< ENTREGAR >>>") : QStringLiteral("<<< CLIENTE RETIRA >>>"));
        }
        // Needs two rows, L and L + 1, hence strictly less than the last one.
        if (o.AssinaturaCliente && L < ultima) {
            out.Imprime(L, 56, QString(40, QLatin1Char('-')));
            out.Imprime(L + 1, 56, h.Cliente.Nome.left(40));
        }
    } catch (const EOrvalis& e) {
        if (rdp.Aberto()) rdp.Aborta();
        throw EOrvalis(QStringLiteral("Erro ao imprimir o pedido!\r\n") + e.Mensagem());
    }
}

// "Sem desconto": net prices, every discount folded into the unit price, amounts kept to 1/10000.
void MontaSemDesconto(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    // Used at each step of the net price, so that quantity times price is computed from the same
    // value that is carried on.
    const auto r4 = [](double v) { return Arredonda(v, 4); };
    try {
        const TCabecalhoPedido h = LeCabecalhoPedido(codPed, db);
        AbrePedido(rdp);
        TSaida out{rdp};
        TPaginaVenda pg = PaginaPedido(out, h, codPed);
        int& L = pg.Linha;
        out.Estilo(L, 1, o.Cabecalho, Snegrito);
        // "PV." and seven digits take columns 86 to 95. Unlike LinhaTitulo, this line does not
        // show the customer's category.
        out.Estilo(L, 86, QStringLiteral("PV.") + CompletaTexto(1, 7, QString::number(codPed), QStringLiteral("0")), Snegrito);
        ++L;
        TFormatoCliente f;
        f.ClienteNegrito = f.VendedorNegrito = true;
        const TClienteImpressao c = ClienteDoPedido(h, QStringLiteral("HH:mm"), true);
        ImprimeCliente(out, L, c, f);
        ImprimePagamento(out, L, 96, c, f);

        static const char* const ordens[] = {"Order By P.CodProFabr", "Order By D.DescDescPro", "Order By P.Local", ""};
        TLeituraSQL it(QStringLiteral("Select P.Local, I.CodPro, P.ReferenciaInterna, P.CodProFabr, FB.DesFabr, D.DescDescPro, "
                                      "I.Qtd, I.PreVenda, Coalesce(I.Desconto, 0) From PedidosItens I "
                                      "Join Produtos P On P.CodPro = I.CodPro Left Join DescProd D On D.CodDescPro = P.CodDescPro "
                                      "Left Join Fabricantes FB On FB.CodFabr = P.CodFabr Where I.CodPed = ? ") +
                           QString::fromLatin1(ordens[qBound(0, o.OrdemItens, 3)]),
                       {codPed}, db);
        // Net prices: no discount column.
        constexpr TColunasValores valores{0, 0, 0, 0, 70, 79, 0, 89, ""};
        double soma = 0, ultimoTotal = 0;
        int ultimaLinha = 0, ultimaPagina = 0;
        bool cabecalhoItens = false;
        while (it.Proxima()) {
            if (!cabecalhoItens) {
                cabecalhoItens = true;
                L += 2;
                // L has moved two rows, so the headings go on the row above the dashes and one
                // blank row separates them from the customer block. The text is one fixed string,
                // whose spacing has to follow the cell columns below.
                out.Imprime(L - 1, 1, QStringLiteral("LOCAL   ") +
                                          (o.ReferenciaInterna ? QStringLiteral("REF.FABR.") : QStringLiteral("COD.INT. ")) +
                                          QStringLiteral("    N FABR         FABRICANTE  DESCRICAO                QTD PR.VENDA     TOTAL"));
                out.Imprime(L, 1, pg.Tracos());
                ++L;
            }
            ImprimeCelulas(out, L, {{1, it.Texto(0), 7}, {9, CodigoInterno(o, it.Texto(2), it.Texto(1)), 8},
                                    {22, o.MostrarCodFabr ? it.Texto(3) : QString(), 14}, {37, it.Texto(4), 10}, {49, it.Texto(5), 21}});
            const double qtd = it.Real(6);
            // Line discount first, general discount on the result, each rounded to four decimals:
            // 100 with 10% gives 90, then 5% gives 85.50, and 3 units total 256.50.
            double u = r4(it.Real(7) - it.Real(7) * it.Real(8) / 100.0);
            u = r4(u * (1 - h.Desconto / 100.0));
            ultimoTotal = r4(qtd * u);
            ImprimeValores(out, L, valores, qtd, u, 0, qtd * u);
            soma += ultimoTotal;
            // Remembers where the last item was printed, because ProximaItem moves L and may start
            // another page before the remainder is known.
            ultimaLinha = L;
            ultimaPagina = pg.Pagina;
            pg.ProximaItem();
        }
        it.Fecha();
        // What the cents of the lines left out is put on the last line, so the lines add up to
        // the order's items total.
        const double resto = r4(h.TotalItens * (1 - h.Desconto / 100.0) - soma);
        // Items of 100.00 with 5% should total 95.00; if the lines add up to 94.99, a last line of
        // 20.00 is printed again as 20.01. This needs the line to be on the current page and must
        // come before InicioTotais, which can change the page.
        if (resto > 0 && ultimaLinha > 0 && ultimaPagina == pg.Pagina)
            out.Valor(ultimaLinha, 89, QStringLiteral("###0.00"), ultimoTotal + resto);

        pg.InicioTotais(23);
        out.Imprime(L, 1, pg.Tracos());
        pg.ProximaRodape(30);
        out.Imprime(L, 76, QStringLiteral("Tot. Itens  ") + FormataAlinhado(QStringLiteral("####0.00"), soma));
        pg.ProximaRodape(30);
        // Leaves empty the row where other layouts show the discount, since here it is already in
        // the prices.
        pg.ProximaRodape(30);
        out.Imprime(L, 87, QStringLiteral("_________"));
        pg.ProximaRodape(30);
        out.Imprime(L, 40, QStringLiteral("Desp.Acessória:"));
        out.Valor(L, 55, QStringLiteral("#####0.00"), h.Despesas);
        out.Imprime(L, 65, QStringLiteral("Frete:"));
        out.Valor(L, 71, QStringLiteral("#####0.00"), h.Frete);
        // Built on the order's stored total, not on the sum of the printed lines.
        out.Valor(L, 87, QStringLiteral("#####0.00"), h.TotalPed + h.Despesas + h.Frete);
        pg.ProximaRodape(30);
        out.Imprime(L, 1, o.Observacao);
        pg.ProximaRodape(31);
        out.Imprime(L, 1, o.Msg1);
        pg.ProximaRodape(31);
        out.Imprime(L, 1, o.Msg2);
        if (!h.Cliente.Cancelado && L + 2 <= rdp.TamanhoQteLinhas()) out.Imprime(L + 2, 1, o.TipoEntregaTexto);
        if (o.AssinaturaCliente && L < rdp.TamanhoQteLinhas()) {
            out.Imprime(L, 56, QString(40, QLatin1Char('-')));
            out.Imprime(L + 1, 56, h.Cliente.Nome.left(40));
        }
    } catch (const EOrvalis& e) {
        if (rdp.Aberto()) rdp.Aborta();
        throw EOrvalis(QStringLiteral("Erro ao imprimir o pedido!\r\n") + e.Mensagem());
    }
}

// "Folha inteira Modelo 2": the full sheet with the instalments, products only, a bold customer line.
void MontaFolhaInteira2(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    try {
        const TCabecalhoPedido h = LeCabecalhoPedido(codPed, db);
        // The items are read in full before the page opens, so a failing query leaves no
        // half-printed report behind.
        const QVector<TItemPedido> itens = ItensPedido(codPed, o.OrdemItens, db);
        AbrePedido(rdp);
        TSaida out{rdp};
        TPaginaVenda pg = PaginaPedido(out, h, codPed);
        int& L = pg.Linha;
        LinhaTitulo(out, L, o, h, codPed, QStringLiteral("  N. "));
        TFormatoCliente f;
        f.ClienteNegrito = true;
        // Requires text in the number or complement, while MontaFolhaInteira also prints the line
        // for values stored blank.
        f.LinhaNumero = !h.Cliente.NumEnd.isEmpty() || !h.Cliente.Compl.isEmpty();
        f.ColunaHora = 88;
        TClienteImpressao c = ClienteDoPedido(h, QStringLiteral("HH:mm:ss"), false);
        c.Fone += QStringLiteral("      FAX: ") + h.Fax;
        ImprimeCliente(out, L, c, f);
        out.Imprime(L, 1, QStringLiteral("FORMA PAG: ") + h.Cliente.Finalizadora);
        ++L;
        // 43 dashes, the 10 characters of the caption and 43 dashes fill exactly 96 columns.
        out.Imprime(L, 1, QString(43, QLatin1Char('-')) + QStringLiteral(" PARCELAS ") + QString(43, QLatin1Char('-')));
        ++L;
        ImprimeParcelas(out, L, h.CodCli, codPed, db);
        out.Imprime(L, 1, pg.Tracos());
        ++L;
        ImprimeCelulas(out, L, {{1, QStringLiteral("LOCAL")}, {9, QStringLiteral("CODIGO")}, {21, QStringLiteral("DESC")}});
        ImprimeTitulosValores(out, L, kValores96);
        ++L;
        out.Imprime(L, 1, pg.Tracos());
        ++L;
        double corrente = 0;
        for (const TItemPedido& i : itens) {
            // The code column shows the maker for a free-form line. For a product it shows the
            // internal reference or, with that option off, the manufacturer's code, where the
            // other layouts would show the product code.
            const QString codigo = i.Livre ? i.DesFabr : CodigoInterno(o, i.Referencia, i.CodProFabr);
            ImprimeCelulas(out, L, {{1, i.Local, 6}, {9, codigo, 10}, {21, i.Descricao}});
            // Same rule as in MontaFolhaInteira: a surcharge is carried in the price, a discount
            // waits for the foot.
            const double preco = h.Desconto >= 0 ? i.PreVenda : i.PreVenda - i.PreVenda * h.Desconto / 100.0;
            const double descLinha = i.Qtd * preco * i.Desconto / 100.0;
            const double total = i.Qtd * preco - descLinha;
            ImprimeValores(out, L, kValores96, i.Qtd, preco, descLinha, total);
            corrente += ArredondaMascara(total, QStringLiteral("#####0.00"));
            pg.ProximaItem();
        }
        out.Imprime(L, 1, pg.Tracos());
        pg.ProximaRodape(31);
        out.Imprime(L, 76, QStringLiteral("Tot. Itens  ") + FormataAlinhado(QStringLiteral("####0.00"), corrente));
        pg.ProximaRodape(30);
        // An order whose total is 0 has no share to spread the cashier's amounts over.
        const double g = h.TotalPed != 0 ? corrente * h.Desconto / 100.0 / h.TotalPed : 0.0;
        const double d = corrente * h.Desconto / 100.0 + h.DescTr * g - h.AcrescTr * g;
        if (d > 0) out.Imprime(L, 81, QStringLiteral("Desconto  ") + FormataAlinhado(QStringLiteral("#0.00"), d));
        pg.ProximaRodape(30);
        out.Imprime(L, 87, QStringLiteral("_________"));
        pg.ProximaRodape(30);
        out.Imprime(L, 40, QStringLiteral("Desp.Acessória:"));
        out.Valor(L, 55, QStringLiteral("##0.00"), h.Despesas);
        out.Imprime(L, 65, QStringLiteral("Frete:"));
        out.Valor(L, 71, QStringLiteral("##0.00"), h.Frete);
        out.Valor(L, 87, QStringLiteral("#####0.00"), corrente + h.Frete + h.Despesas - (d > 0 ? d : 0));
        ++L;
        // Totals that end by row 23 send the foot to its fixed place, with the observation on row
        // 25 after the next step. Totals that reach further down push it to a new page.
        if (L > 23) pg.Nova(24);
        else L = 24;
        ++L;
        out.Imprime(L, 1, o.Observacao.trimmed());
        pg.ProximaRodape(31);
        out.Imprime(L, 1, o.Msg1);
        pg.ProximaRodape(31);
        out.Imprime(L, 1, o.Msg2);
        if (!h.Cliente.Cancelado && L < rdp.TamanhoQteLinhas()) out.Imprime(L + 1, 5, o.TipoEntregaTexto);
        if (o.AssinaturaCliente && L < rdp.TamanhoQteLinhas()) {
            out.Imprime(L, 56, QString(40, QLatin1Char('-')));
            out.Imprime(L + 1, 56, h.Cliente.Nome.left(40));
        }
    } catch (const EOrvalis& e) {
        if (rdp.Aberto()) rdp.Aborta();
        throw EOrvalis(QStringLiteral("Erro ao imprimir pedido!\r\n") + e.Mensagem());
    }
}

// "Meia folha sem fabricante": the half sheet as the terminal showed the sale, without the maker.
// The order was written from the terminal's lines and fields, so it is read back from the order.
void MontaMeiaFolhaSemFabr(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    try {
        const TCabecalhoPedido h = LeCabecalhoPedido(codPed, db);
        const QVector<TItemPedido> itens = ItensPedido(codPed, o.OrdemItens, db);
        // Items and services are both loaded before AbrePedido, so the layout below works from
        // memory alone.
        const QVector<TServicoImpressao> servs = ServicosPedido(codPed, false, db);
        AbrePedido(rdp);
        TSaida out{rdp};
        TPaginaVenda pg = PaginaPedido(out, h, codPed);
        int& L = pg.Linha;
        CabecalhoMeiaFolha(out, pg, h, o, codPed, QStringLiteral("HH:mm"), false);
        double corrente = 0, subtotal = 0;
        // The headings appear only when there are products; an order of services alone goes
        // straight to the services block.
        if (!itens.isEmpty()) {
            ++L;
            ImprimeCelulas(out, L, {{1, QStringLiteral("LOCAL")}, {12, TituloCodigo(o)}, {27, QStringLiteral("DESC")}});
            ImprimeTitulosValores(out, L, kValores96);
            ++L;
            out.Imprime(L, 1, pg.Tracos());
            ++L;
        }
        for (const TItemPedido& i : itens) {
            ImprimeCelulas(out, L, {{1, i.Local, 10}, {12, CodigoInterno(o, i.Referencia, i.Codigo), 8}, {27, i.Descricao, 36}});
            // Uses the sale price as stored and leaves the general percentage, of either sign, to
            // the foot. Quantity 4 at 25.00 with 10% discounts 10.00 and totals 90.00.
            const double descLinha = i.Qtd * i.PreVenda * i.Desconto / 100.0;
            const double total = i.Qtd * i.PreVenda - descLinha;
            ImprimeValores(out, L, kValores96, i.Qtd, i.PreVenda, descLinha, total);
            subtotal += total;
            corrente += ArredondaMascara(total, QStringLiteral("#####0.00"));
            pg.ProximaItem();
        }
        if (!servs.isEmpty() && subtotal > 0) ImprimeSubtotal(out, L, subtotal, true);
        // From here on `corrente` covers products and services, and "Tot. Itens" shows the two
        // together. The returned part is taken out again before the general percentage is applied.
        const double servicos = ImprimeServicos96(out, pg, servs, {}, corrente);
        pg.InicioTotais(23);
        out.Imprime(L, 1, pg.Tracos());
        ++L;
        out.Imprime(L, 76, QStringLiteral("Tot. Itens  ") + FormataAlinhado(QStringLiteral("####0.00"), corrente));
        ++L;
        const double d = (corrente - servicos) * h.Desconto / 100.0 + h.DescTr - h.AcrescTr;
        if (d > 0) out.Imprime(L, 81, QStringLiteral("Desconto  ") + FormataAlinhado(QStringLiteral("#0.00"), d));
        // Outside the test on d, so the rule and the total keep their rows whether or not a
        // discount is printed.
        ++L;
        out.Imprime(L, 87, QStringLiteral("_________"));
        ++L;
        out.Imprime(L, 40, QStringLiteral("Desp.Acessória:"));
        out.Imprime(L, 55, ComoExibido(h.Despesas));
        out.Imprime(L, 65, QStringLiteral("Frete:"));
        out.Imprime(L, 71, ComoExibido(h.Frete));
        out.Valor(L, 87, QStringLiteral("#####0.00"), corrente + h.Frete + h.Despesas - (d > 0 ? d : 0));
        // RodapeComum runs here without page checks. Starting on row 28 it puts the second message
        // on 30, the end of the signature on 31 and the delivery text on 32, within the 33 lines.
        if (++L > 28) pg.Nova();
        RodapeComum(out, pg, rdp, h, o, 56, false);
    } catch (const EOrvalis& e) {
        if (rdp.Aberto()) rdp.Aborta();
        throw EOrvalis(QStringLiteral("Erro ao imprimir o pedido!\r\n") + e.Mensagem());
    }
}

// "Oficina": 132 columns at 17 per inch, with the complementary information, the installers and the
// quote's own note above the print window's.
void MontaOficina(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    try {
        const TCabecalhoPedido h = LeCabecalhoPedido(codPed, db);
        const QVector<TItemPedido> itens = ItensPedido(codPed, o.OrdemItens, db);
        const QVector<TServicoImpressao> servs = ServicosPedido(codPed, false, db);
        AbrePedido(rdp, true);
        TSaida out{rdp};
        TPaginaVenda pg = PaginaPedido(out, h, codPed, 132);
        int& L = pg.Linha;
        CabecalhoMeiaFolha(out, pg, h, o, codPed, QStringLiteral("HH:mm"), true);
        // The item headings are printed even when the order has services only, unlike in the half
        // sheets.
        ++L;
        ImprimeCelulas(out, L, {{1, QStringLiteral("LOCAL")}, {12, o.ReferenciaInterna ? QStringLiteral("R. INT") : QStringLiteral("C. INT")},
                                {19, QStringLiteral("COD FABRICANTE")}, {34, QStringLiteral("DESC")}, {76, QStringLiteral("COMPLEMENTO")}});
        ImprimeTitulosValores(out, L, kValores132);
        ++L;
        out.Imprime(L, 1, pg.Tracos());
        ++L;
        double corrente = 0, subtotal = 0;
        for (const TItemPedido& i : itens) {
            ImprimeCelulas(out, L, {{1, i.Local, 10}, {12, CodigoInterno(o, i.Referencia, i.Codigo), 8},
                                    {19, o.MostrarCodFabr ? i.CodProFabr : QString(), 14}, {34, i.Descricao, 40}, {76, i.InfCompl, 20}});
            const double descLinha = i.Qtd * i.PreVenda * i.Desconto / 100.0;
            const double total = i.Qtd * i.PreVenda - descLinha;
            ImprimeValores(out, L, kValores132, i.Qtd, i.PreVenda, descLinha, total);
            subtotal += total;
            corrente += ArredondaMascara(total, QStringLiteral("#####0.00"));
            pg.ProximaItem();
        }
        double servicos = 0;
        // The services are summed here because ImprimeServicos132 is given no total to add to
        // (nullptr below); `corrente` receives them afterwards. Two units at 50 with 10% add 90.
        for (const TServicoImpressao& sv : servs) servicos += sv.Qtd * sv.Valor * (1 - sv.Desconto / 100.0);
        // The quote's total as the terminal showed it: products and services before the general discount.
        const double q = h.TotalItens + h.TotalServicos;
        // Takes the services out of the stored total so that the percentage falls on products: q =
        // 400 with services of 100 and 10% gives 30, before the cashier's amounts.
        const double d = (q - servicos) * h.Desconto / 100.0 + h.DescTr - h.AcrescTr;
        if (d > 0) {
            ++L;
            out.Imprime(L, 114, QStringLiteral("Desconto  ") + FormataAlinhado(QStringLiteral("###0.00"), d));
            ++L;
        }
        // The discounted subtotal uses d only when positive, in line with the row above and the
        // grand total.
        ImprimeServicos132(out, pg, servs, subtotal, subtotal - (d > 0 ? d : 0), true, nullptr);
        corrente += servicos;
        pg.InicioTotais(24);
        out.Imprime(L, 1, pg.Tracos());
        ++L;
        out.Imprime(L, 64, QStringLiteral("Desp.Acessória:"));
        out.Imprime(L, 79, ComoExibido(h.Despesas));
        out.Imprime(L, 89, QStringLiteral("Frete:"));
        out.Imprime(L, 95, ComoExibido(h.Frete));
        out.Imprime(L, 111, QStringLiteral("Total Geral:"));
        out.Valor(L, 124, QStringLiteral("#####0.00"), corrente + h.Frete + h.Despesas - (d > 0 ? d : 0));
        pg.ProximaRodape(28);
        // This is the note stored with the order. The one typed in the print window follows it, as
        // the first row of RodapeComum.
        out.Imprime(L, 1, h.Observacao);
        ++L;
        RodapeComum(out, pg, rdp, h, o, 86, false);
    } catch (const EOrvalis& e) {
        if (rdp.Aberto()) rdp.Aborta();
        throw EOrvalis(QStringLiteral("Erro ao imprimir o pedido!\r\n") + e.Mensagem());
    }
}

// Prints the typed price, PrecoInf, in place of the sale price used by the other layouts, and adds
// a unit column. VisualizaSemDifCondPag checks beforehand that the payment condition has a
// discount rate; this function does not check it.
void MontaSemDifCondPag(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    try {
        const TCabecalhoPedido h = LeCabecalhoPedido(codPed, db);
        const QVector<TItemPedido> itens = ItensPedido(codPed, o.OrdemItens, db);
        const QVector<TServicoImpressao> servs = ServicosPedido(codPed, true, db);
        AbrePedido(rdp);
        TSaida out{rdp};
        TPaginaVenda pg = PaginaPedido(out, h, codPed);
        int& L = pg.Linha;
        CabecalhoMeiaFolha(out, pg, h, o, codPed, QStringLiteral("HH:mm:ss"), false);
        // The unit between the quantity and the typed price.
        constexpr TColunasValores valores{64, 74, 85, 91, 60, 75, 84, 89, "#0.00"};
        double corrente = 0, subtotal = 0;
        if (!itens.isEmpty()) {
            L += 2;
            ImprimeCelulas(out, L, {{1, QStringLiteral("LOCAL")}, {10, TituloCodigo(o)}, {21, QStringLiteral("N FABR")},
                                    {32, QStringLiteral("FABR")}, {44, QStringLiteral("DESC")}, {69, QStringLiteral("UND")}});
            ImprimeTitulosValores(out, L, valores);
            ++L;
            out.Imprime(L, 1, pg.Tracos());
            ++L;
        }
        for (const TItemPedido& i : itens) {
            ImprimeCelulas(out, L, {{1, i.Local}, {10, CodigoInterno(o, i.Referencia, i.Codigo)},
                                    {21, o.MostrarCodFabr ? i.CodProFabr : QString(), 10}, {32, i.DesFabr, 10}, {44, i.Descricao, 13},
                                    {70, i.Unidade}});
            // Both the discount and the total start from the typed price: a typed price of 20.00,
            // quantity 3 and 10% give 6.00 and 54.00, whatever PreVenda holds.
            const double descLinha = i.Qtd * i.PrecoInf * i.Desconto / 100.0;
            const double total = i.Qtd * i.PrecoInf - descLinha;
            ImprimeValores(out, L, valores, i.Qtd, i.PrecoInf, descLinha, total);
            subtotal += total;
            // Added without rounding, unlike in the other layouts, so here `corrente` and
            // `subtotal` are equal until the services come in.
            corrente += total;
            pg.ProximaItem();
        }
        if (!servs.isEmpty() && subtotal > 0) ImprimeSubtotal(out, L, subtotal, true);
        ImprimeServicos96(out, pg, servs, {true, true, true}, corrente);
        // Puts the totals on row 24: by moving down when the items end earlier, or through a new
        // page when they have gone past it.
        if (L < 24) L = 24;
        else if (L > 24) pg.Nova(24);
        out.Imprime(L, 1, pg.Tracos());
        ++L;
        const double d = corrente * h.Desconto / 100.0 + h.DescTr - h.AcrescTr;
        if (d > 0) out.Imprime(L, 81, QStringLiteral("Desconto  ") + FormataAlinhado(QStringLiteral("#0.00"), d));
        ++L;
        out.Imprime(L, 87, QStringLiteral("_________"));
        ++L;
        out.Imprime(L, 40, QStringLiteral("Desp.Acessória:"));
        out.Valor(L, 55, QStringLiteral("##0.00"), h.Despesas);
        out.Imprime(L, 65, QStringLiteral("Frete:"));
        out.Valor(L, 71, QStringLiteral("##0.00"), h.Frete);
        out.Valor(L, 87, QStringLiteral("#####0.00"), corrente + h.Frete + h.Despesas - d);
        ++L;
        RodapeComum(out, pg, rdp, h, o, 56, false);
    } catch (const EOrvalis& e) {
        if (rdp.Aberto()) rdp.Aborta();
        throw EOrvalis(QStringLiteral("Erro ao imprimir o pedido!\r\n") + e.Mensagem());
    }
}

// A condition whose rate is NULL counts as 0 and gives false. A rate of either sign counts as a
// difference.
bool CondicaoComDesconto(int codPed, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select Coalesce(C.TaxaDesc, 0) From Pedidos P Join CondPag C On C.CodCondPag = P.CodCondPag "
                                   "Where P.CodPed = ?"),
                    {codPed}, db)
               .toDouble() != 0;
}

void VisualizaSemDifCondPag(int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    // Checked before a printer object exists, so an order without a difference ends with a notice
    // and no report.
    if (!CondicaoComDesconto(codPed, db)) {
        MostraAviso(kMsgSemDifCondPag);
        return;
    }
    TImpressoraTexto rdp;
    // AbrePedido keeps this setting when it replaces the configuration, so it has to be set before
    // the layout runs.
    rdp.Config.Preview = true;
    MontaSemDifCondPag(rdp, codPed, o, db);
    rdp.Fecha();
}

// Returns the pages without the check that VisualizaSemDifCondPag makes, so it also works for a
// condition without a discount. The document is taken before Aborta ends the report.
std::shared_ptr<TDocumentoTexto> MontaPedidoSemDifCondPag(int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    TImpressoraTexto rdp;
    MontaSemDifCondPag(rdp, codPed, o, db);
    std::shared_ptr<TDocumentoTexto> doc = rdp.Documento();
    rdp.Aborta();
    return doc;
}

// The layout of CONFIG.TIPOPV, laid into rdp (open, for the caller to close).
void MontaLayout(TImpressoraTexto& rdp, int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    QString tipo = o.TipoPV;
    // Null means "not chosen", and then the settings decide. An empty but non-null string counts
    // as a choice and selects the full sheet. The settings value is trimmed and put in upper case
    // here, but a letter given by the caller must already be in that form.
    if (tipo.isNull()) {
        TConfig& c = cdsConfig();
        if (!c.Carregado()) c.Carrega();
        tipo = c.Texto(QStringLiteral("TIPOPV")).trimmed().toUpper();
    }
    // "M" and "D" share one function and differ only in the number of copies. An unknown or blank
    // letter falls to the full sheet, so an order prints whatever the settings hold.
    if (tipo == QLatin1String("M")) MontaMeiaFolha(rdp, codPed, o, false, db);
    else if (tipo == QLatin1String("D")) MontaMeiaFolha(rdp, codPed, o, true, db);
    else if (tipo == QLatin1String("S")) MontaSemDesconto(rdp, codPed, o, db);
    else if (tipo == QLatin1String("2")) MontaFolhaInteira2(rdp, codPed, o, db);
    else if (tipo == QLatin1String("3")) MontaMeiaFolhaSemFabr(rdp, codPed, o, db);
    else if (tipo == QLatin1String("O")) MontaOficina(rdp, codPed, o, db);
    else MontaFolhaInteira(rdp, codPed, o, db);
}

// Leaves the preview, printer and copies at their defaults, since the report is not sent anywhere.
std::shared_ptr<TDocumentoTexto> MontaPedido(int codPed, const TOpcoesPedido& o, QSqlDatabase db) {
    TImpressoraTexto rdp;
    MontaLayout(rdp, codPed, o, db);
    std::shared_ptr<TDocumentoTexto> doc = rdp.Documento();
    rdp.Aborta();   // the pages are kept; nothing is shown or printed
    return doc;
}

void ImprimePedido(int codPed, const TOpcoesPedido& o, bool visualizar, const QString& impressora, int vias, QSqlDatabase db) {
    TImpressoraTexto rdp;
    rdp.Config.Preview = visualizar;
    // Printer and copies are set for direct printing only; a preview ignores both arguments. A
    // count of zero or less becomes one copy.
    if (!visualizar) {
        rdp.Config.Impressora = impressora;
        rdp.Config.NumerodeCopias = qMax(1, vias);
    }
    // If this throws, Fecha is not reached and nothing is sent to the printer. The configuration
    // above must be complete by now, because AbrePedido copies it when it opens the report.
    MontaLayout(rdp, codPed, o, db);
    rdp.Fecha();   // the printer's own refusal comes back in Portuguese
}

// Says first that the order was stored, so a printing failure is not taken for a lost sale. The
// reason is appended after arg has run, so a percent sign in it stays as it is.
QString MensagemFalhaImpressao(int codPed, const QString& motivo) {
    return QStringLiteral("O pedido %1 foi gravado, mas a impressão falhou!\r\n").arg(codPed) + motivo;
}

}  // namespace orv::vendas
