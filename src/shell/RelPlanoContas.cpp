/*
 * Prints the chart of accounts in one pass over rows already sorted by kind, group and account.
 * The query's rows are first copied into a list, then the print job is configured and opened, and
 * a heading is printed whenever the kind or group differs from the row before. That comparison
 * works only because the query keeps equal kinds and groups next to each other. The line counter
 * is advanced before each row's text is printed, and a page break resets it.
 */
#include "shell/RelPlanoContas.h"

#include "foundation/BiblioTexto.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "platform/FluxoPagina.h"

#include <QList>

namespace orv {

namespace {

constexpr int kLinhaQuebra = 58;
const QString kTitulo = QStringLiteral("PLANO DE CONTAS");

struct TLinhaPlano {
    QString Tipo;
    int CodGrupo = 0;
    QString DescGrupo;
    int CodConta = 0;
    QString DescConta;
    QString Dre;
};

// A code of more than two digits keeps its first two, as the numbering has two places per level.
QString Nivel(int codigo) { return CompletaTexto(1, 2, QString::number(codigo), QStringLiteral("0")); }

}  // namespace

void ImprimePlanoContas(TImpressoraTexto& rdp, QSqlDatabase db) {
    // Read whole before the job opens: a failing read leaves no half-built preview behind.
    QList<TLinhaPlano> linhas;
    // CREDITO sorts before DEBITO, so the alphabetical order of column 1 puts credit first;
    // columns 2 and 4 are the group and account codes.
    TLeituraSQL q(QStringLiteral(
                      "Select Case When G.Tipo = 'C' then 'CREDITO' else 'DEBITO' end Tipo, G.CodGrupo, G.DescGrupo, "
                      "C.CodConta, C.DescConta, Case When (GrupoDRE = 3) then '(VARIAVEL)' When (GrupoDRE = 2) then '(FIXA)' "
                      "else '' end DRE From PlanoCtGrupos G Inner Join PlanoCtContas C On G.CodGrupo = C.CodGrupo "
                      "Where G.CodGrupo > 0 Order By 1, 2, 4"),
                  QVariantList{}, db);
    while (q.Proxima())
        linhas.append({q.Texto(0).trimmed(), q.Inteiro(1), q.Texto(2), q.Inteiro(3), q.Texto(4), q.Texto(5).trimmed()});

    rdp.Config.TitulodoRelatorio = QStringLiteral("Relatório de plano de contas");
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 96;
    rdp.Config.TamanhoQteLPP = TLinhasPorPolegada::Seis;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.Orientacao = TOrientacao::poPortrait;
    rdp.Config.NumerodeCopias = 1;
    rdp.Config.Preview = true;
    rdp.Config.CaptionPreview = QStringLiteral("Visualização de Impressão");
    rdp.Config.CaptionSetup = QStringLiteral("Configuração de Impressão");
    rdp.Config.Acentuacao = TAcentuacao::Transliterate;
    rdp.Abre();
    try {
        int linha = 1;
        int pagina = 1;
        int numTipo = 0;
        QString tipoAnterior;
        int grupoAnterior = 0;
        bool primeira = true;
        CabecalhoRD(rdp, kTitulo, linha, pagina);
        ++linha;
        for (const TLinhaPlano& l : linhas) {
            // A type's and a group's heading stand with the group's first account on one page.
            const int cabecalhos = int(primeira || l.Tipo != tipoAnterior) + int(primeira || l.CodGrupo != grupoAnterior);
            // The very first account needs two headings, so room is asked for 3 lines; a further
            // account of the same group asks for 1.
            if (linha > kLinhaQuebra || !BlocoCabe(linha + 1, cabecalhos + 1, kLinhaQuebra + 1)) {
                rdp.NovaPagina();
                ++pagina;
                linha = 1;
                CabecalhoRD(rdp, kTitulo, linha, pagina);
            }
            // Worked out before numTipo advances, hence the added 1 on a new kind: the first row
            // gives 0 + 1, "01", and later rows of that kind 1 + 0, still "01". The fixed "0"
            // suffices because the query yields at most two kinds.
            const QString tipo = QStringLiteral("0") + QString::number(numTipo + (primeira || l.Tipo != tipoAnterior ? 1 : 0));
            if (primeira || l.Tipo != tipoAnterior) {
                ++linha;
                ++numTipo;
                rdp.Imprime(linha, 2, tipo + QStringLiteral(" - ") + l.Tipo);
            }
            if (primeira || l.CodGrupo != grupoAnterior) {
                ++linha;
                rdp.Imprime(linha, 5, tipo + QLatin1Char('.') + Nivel(l.CodGrupo) + QStringLiteral(" - ") + l.DescGrupo);
            }
            ++linha;
            rdp.Imprime(linha, 7,
                        tipo + QLatin1Char('.') + Nivel(l.CodGrupo) + QLatin1Char('.') + Nivel(l.CodConta) + QStringLiteral(" - ") +
                            l.DescConta + l.Dre);
            tipoAnterior = l.Tipo;
            grupoAnterior = l.CodGrupo;
            primeira = false;
        }
        rdp.Fecha();
    } catch (...) {
        // Drops the job that is still open, then hands the caller the original exception.
        rdp.Aborta();
        throw;
    }
}

}  // namespace orv
