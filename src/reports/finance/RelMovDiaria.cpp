/*
 * Totals the money taken by cashier openings per payment form and prints it opening by opening,
 * closing with the period's totals. ImprimeMovDiaria refuses bad input, has CarregaMovDiaria read
 * every row of one statement into a TMovDiaria, and then opens the job in which MontaMovDiaria
 * lays out the pages. Each row read is added both to its opening and to the period, so the two
 * levels of totals agree. The page code runs no statement of its own and prints from the filter
 * and the movement handed to it.
 */
#include "reports/finance/RelMovDiaria.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "reports/ConsultaRelatorio.h"
#include "platform/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"

#include <QMap>

namespace orv::relatorios::movdiaria {

namespace {

const QString kTitulo = QStringLiteral("MOVIMENTAÇÃO DIÁRIA");

QString Valor(double v) { return EspacosEsquerda(FormataFloat(QStringLiteral("######0.00"), v), 12); }

// A payment form is its code: two forms that share a description stay two lines.
void SomaForma(QVector<TFormaMov>& formas, int cod, const QString& des, double valor) {
    // The list is unsorted while it fills, so the search is linear, and the description kept is
    // that of the first row seen with the code. With code 1 already at 10.00, another row of code
    // 1 at 5.00 gives one line of 15.00.
    for (TFormaMov& f : formas)
        if (f.CodFinal == cod) {
            f.Total += valor;
            return;
        }
    formas.append({cod, des, valor});
}

void OrdenaFormas(QVector<TFormaMov>& formas) {
    // The code breaks ties between equal descriptions, so two forms that share one keep the same
    // order in every opening and in the period's totals.
    std::stable_sort(formas.begin(), formas.end(), [](const TFormaMov& a, const TFormaMov& b) {
        return a.DesFinal != b.DesFinal ? a.DesFinal < b.DesFinal : a.CodFinal < b.CodFinal;
    });
}

}  // namespace

double TAberturaMov::Total() const {
    double s = 0;
    for (const TFormaMov& f : Formas) s += f.Total;
    return s;
}

double TMovDiaria::TotalGeral() const {
    double s = 0;
    for (const TFormaMov& f : Totais) s += f.Total;
    return s;
}

TMovDiaria CarregaMovDiaria(const TFiltroMovDiaria& f, QSqlDatabase db) {
    TConsultaRelatorio q;
    q.Adiciona(QStringLiteral("Select T.CodTr, T.Usuario, T.Data, T.Fechado, TI.CodLanc, TI.HoraLanc,"));
    q.Adiciona(QStringLiteral("case when TI.Tipo = 3 then 'SUPRIMENTO DE CAIXA' when TI.Tipo = 4 then 'RECOLHIMENTO DE CAIXA' "
                              "when TI.Tipo = 5 then 'RESGATE DE CHEQUE' when TI.Tipo = 6 then 'CHEQUE DESCONTADO' "
                              "else TI.Historico end Historico,"));
    q.Adiciona(QStringLiteral("F.DesFinal, TF.Valor, TF.CodFinal"));
    q.Adiciona(QStringLiteral("From TerRec T, TerRecItens TI, TrItensFinal TF, Finalizadoras F"));
    q.Adiciona(QStringLiteral("Where T.CodTr = TI.CodTr"));
    // An entry paid with two forms comes back as two rows, one per form. An entry without a form
    // line gives no row, so an opening with no such line is absent from the report.
    q.Adiciona(QStringLiteral("And TI.CodTr = TF.CodTr and TI.CodLanc = TF.CodLanc"));
    q.Adiciona(QStringLiteral("And TF.CodFinal = F.CodFinal"));
    q.FiltroValor(QStringLiteral("And T.Data >= :pDataIni"), f.Inicio);
    q.FiltroValor(QStringLiteral("And T.Data <= :pDataFin"), f.Fim);
    // The lookup's whole text, blanks included, is the user compared.
    if (!f.Usuario.isEmpty()) q.FiltroValor(QStringLiteral("And T.Usuario = :pUsuario"), f.Usuario);
    // The form filter works on the rows themselves, so with a form chosen the openings' totals and
    // the period's hold that form alone.
    q.FiltroInteiro(QStringLiteral("And TF.CodFinal = :pCodFinal"), f.CodFinal);
    q.Adiciona(QStringLiteral("Order by T.CodTr, TI.CodLanc, TF.Item"));

    TMovDiaria m;
    QMap<int, TAberturaMov> aberturas;
    TLeituraSQL l = q.Abre(db);
    while (l.Proxima()) {
        // QMap creates the opening on its first row with CodTr still 0, which is the sign to fill
        // in its header fields. The map's key also keeps the openings in number order for the copy
        // below.
        TAberturaMov& a = aberturas[l.Inteiro(0)];
        if (a.CodTr == 0) {
            a.CodTr = l.Inteiro(0);
            a.Usuario = l.Texto(1);
            a.Data = l.Data(2);
            a.Fechado = l.Texto(3);
        }
        const QString des = l.Texto(7);
        const double valor = l.Real(8);
        SomaForma(a.Formas, l.Inteiro(9), des, valor);
        SomaForma(m.Totais, l.Inteiro(9), des, valor);
        // Entries are kept only when asked for, while the totals are built either way. A split
        // entry gives two of these with the same CodLanc.
        if (f.Lancamentos) a.Lancamentos.append({l.Inteiro(4), l.Texto(5), l.Texto(6), des, valor});
    }
    for (TAberturaMov& a : aberturas) {
        OrdenaFormas(a.Formas);
        m.Aberturas << a;
    }
    OrdenaFormas(m.Totais);
    return m;
}

bool ImprimeMovDiaria(const TFiltroMovDiaria& f, QSqlDatabase db) {
    if (!f.Inicio.isValid() || !f.Fim.isValid()) {
        MostraAviso(kMsgDatas);
        return false;
    }
    TMovDiaria m;
    try {
        // The form is looked up before the load, so that an unknown code gets its own message
        // rather than the one for an empty period. A blank code skips the lookup.
        if (!TextoVazio(f.CodFinal) &&
            ValorLeitura(QStringLiteral("Select CodFinal From Finalizadoras Where CodFinal = :pCodFinal"), {InteiroDigitado(f.CodFinal)}, db)
                .isNull()) {
            MostraErro(kMsgFinalizadora);
            return false;
        }
        m = CarregaMovDiaria(f, db);
    } catch (const EOrvalis& e) {
        MostraErro(kMsgErroRelatorio + e.Mensagem());
        return false;
    }
    if (m.Aberturas.isEmpty()) {
        MostraAviso(kMsgNenhum);
        return false;
    }
    TImpressoraTexto rdp;
    ConfiguraMovDiaria(rdp);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaMovDiaria(r, f, m); });
}

void ConfiguraMovDiaria(TImpressoraTexto& rdp) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 96;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    rdp.Config.TitulodoRelatorio = kTitulo;
}

void MontaMovDiaria(TImpressoraTexto& r, const TFiltroMovDiaria& f, const TMovDiaria& m) {
    TFluxoPagina p(r, 61);
    p.Cabecalho = [](TFluxoPagina& x) {
        x.CabecalhoRD(kTitulo);
        x.Avanca();
    };
    p.Inicia();
    // Written once after the first page starts and not in Cabecalho, so the period stands on the
    // first page only.
    r.Imprime(4, 1, f.Inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ") + f.Fim.toString(QStringLiteral("dd/MM/yyyy")));
    for (int i = 0; i < m.Aberturas.size(); ++i) {
        const TAberturaMov& a = m.Aberturas[i];
        if (i > 0) p.Avanca(2);
        // The opening's line with its first entry (under their heading) or its first payment form
        // (after a blank line): three lines on one page.
        int l = p.Bloco(3);
        const QString cab = QString::number(a.CodTr) + QStringLiteral(" - ") + a.Usuario + QStringLiteral(" - ") +
                            a.Data.toString(QStringLiteral("dd/MM/yyyy"));
        if (a.Fechado == QLatin1String("S")) p.Texto(l, 1, cab + QStringLiteral(" - Fechado"));
        else if (a.Fechado == QLatin1String("N")) p.Texto(l, 1, cab + QStringLiteral(" - Aberto"));
        p.DefineLinha(l + 1);
        if (!a.Lancamentos.isEmpty()) {
            p.Texto(p.Proxima(), 1, QStringLiteral("Lanc. Hora      Histórico                                  Finalizadora             Valor"));
            for (const TLancamentoMov& e : a.Lancamentos) {
                l = p.Proxima();
                p.Texto(l, 1, QString::number(e.CodLanc));
                p.Texto(l, 7, e.Hora);
                // 41 characters from column 17 end at column 57, clear of the payment form at
                // column 60.
                p.Texto(l, 17, e.Historico.left(41));
                p.Texto(l, 60, e.DesFinal);
                p.Texto(l, 78, Valor(e.Valor));
            }
        }
        p.Avanca();
        for (const TFormaMov& fm : a.Formas) {
            l = p.Proxima();
            p.Texto(l, 17, fm.DesFinal);
            p.Texto(l, 43, Valor(fm.Total));
        }
        l = p.Proxima();
        p.Texto(l, 17, QStringLiteral("Total do usuário -------->"));
        p.Texto(l, 43, Valor(a.Total()));
    }
    // The title of the period's totals, its blank line and its first form on one page.
    p.Avanca(3);
    int l = p.Bloco(3);
    p.Texto(l, 17, QStringLiteral("TOTAL GERAL"));
    p.DefineLinha(l + 2);
    for (const TFormaMov& fm : m.Totais) {
        l = p.Proxima();
        // A leader line: the description over the start of the dashes.
        QString t = QStringLiteral("-----------------------------> ") + Valor(fm.Total);
        // The description replaces as many characters as it has, so the line's length and the
        // amount's column do not move: an 8-letter name covers the first 8 dashes.
        t.replace(0, std::min(fm.DesFinal.size(), t.size()), fm.DesFinal.left(t.size()));
        p.Texto(l, 17, t);
    }
    // The rule and the grand total are reserved together so that a page break cannot part them.
    l = p.Reserva(2);
    p.Texto(l, 47, QStringLiteral("______________"));
    p.Texto(l + 1, 48, Valor(m.TotalGeral()));
}

}  // namespace orv::relatorios::movdiaria
