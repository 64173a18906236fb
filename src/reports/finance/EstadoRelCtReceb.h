#pragma once
// The rules of the receivables report window, kept apart from its widgets: the kind list in its
// three shapes, "Modo" and "Tipo", the reference date, the value range, the ordering, the check
// boxes that clear each other and "&Limpar". The window reads its edits into this state, runs the
// user's step and shows the state again.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace orv::relatorios::ctreceb {

inline const QString kContasReceber = QStringLiteral("Contas a receber");
inline const QString kContasRecebidas = QStringLiteral("Contas recebidas (Todas)");
inline const QString kContasPrazoRecebidas = QStringLiteral("Contas a prazo recebidas");
inline const QString kTodasPrazo = QStringLiteral("Todas as contas a prazo");
inline const QString kInadimplentes = QStringLiteral("Contas inadimplentes");
inline const QString kInadimplentesJuros = QStringLiteral("Contas inadimplentes com juros");
inline const QString kTodasContas = QStringLiteral("Todas as contas");

enum class TModo { Analitico = 0, Sintetico = 1 };
enum class TAgrupa { Vencimento = 0, Cliente = 1, Pagamentos = 2 };
enum class TInativas { NaoConsiderar = 0, Acrescentar = 1, Somente = 2 };
enum class TTriplo { Vazio = 0, Sim = 1, Nao = 2 };   // "", "Sim"/"Agrupados"/"Emitidos", "Não ..."
enum class TOrdemCliente { Nenhuma = -1, Nome = 0, Valor = 1, Vazio = 2 };

// The seven kinds of the opened window, in their order.
QStringList TiposContaIniciais();

struct TFinalizadoraLista {
    int Codigo = 0;
    QString Descricao;
    bool Marcada = false;
};

inline const QStringList kStatusCheque = {QStringLiteral("Em carteira"), QStringLiteral("Descontado"), QStringLiteral("Devolvido"),
                                          QStringLiteral("Depositado"),  QStringLiteral("Repassado"),  QStringLiteral("Pago"),
                                          QStringLiteral("Devolvido e Pago"), QStringLiteral("Reapresentado")};
inline const QString kLetrasStatusCheque = QStringLiteral("CDVPRGLT");

class TEstadoRelCtReceb {
public:
    TEstadoRelCtReceb();   // the window as it opens

    // Typed filters (the window copies its edits here before a step and back after it).
    QString CodCli, NomeCli;
    QString DataEmiIni, DataEmiFin, DataVenIni, DataVenFin, DataPagIni, DataPagFin;
    QString InadIni, InadFin;
    QString ValorIni, ValorFin;
    QString Documento, CodLocalPag, Especie;
    QString DataRef;
    QString PagInicial = QStringLiteral("1");
    TInativas Inativas = TInativas::NaoConsiderar;
    TTriplo BoletaChegou = TTriplo::Vazio, Agrupamentos = TTriplo::Vazio, DocFiscal = TTriplo::Vazio;
    bool ListarCheques = false;

    // What the rules decide.
    QStringList TiposConta;
    int TipoConta = 0;   // index in TiposConta, -1 none
    TModo Modo = TModo::Analitico;
    TAgrupa Agrupa = TAgrupa::Vencimento;
    bool AgrupaHabilitado = true;
    bool DataRefHabilitada = false;
    bool ValorHabilitado = false;
    bool DocFiscalHabilitado = true;
    bool OrdenarHabilitado = false;
    TOrdemCliente Ordenar = TOrdemCliente::Nenhuma;
    bool ListarNegVisivel = false;
    bool StatusChequeVisivel = false;
    bool SemFinalizadoraVisivel = false;

    // Check boxes.
    bool Cartao = false, Creditos = false, SoCredito = false, ListarNeg = false;
    bool MarcarFin = false, SemFinalizadora = false, MostrarInativas = false, StatusChequeTodos = false;
    QVector<TFinalizadoraLista> Finalizadoras;
    QVector<bool> StatusCheque;

    QString TipoContaTexto() const;

    // User steps.
    void EscolheModo(TModo m);
    void EscolheAgrupa(TAgrupa a);
    void EscolheTipoConta(int indice, const QDate& hoje);
    void EscolheTipoConta(const QString& texto, const QDate& hoje);
    void SaiDataRef(const QDate& hoje);   // an emptied reference date takes today's date
    void EscolheCheques(bool sim);
    void ClicaCartao(bool marcado);
    void ClicaCreditos(bool marcado);
    void ClicaSoCredito(bool marcado);
    void ClicaListarNeg(bool marcado);
    void ClicaMarcarFin(bool marcado);
    void ClicaFinalizadora(int i, bool marcada);
    void ClicaStatusChequeTodos(bool marcado);
    void ClicaStatusCheque(int i, bool marcado);
    // The payment-form list loaded again ("Mostrar inativas"): checks are lost.
    void CarregaFinalizadoras(const QVector<TFinalizadoraLista>& lista);
    void Limpa();

private:
    void RefazTipos(const QStringList& tipos);
    // A box changed by a rule runs its own rule, as a click would; setting a box to the state it
    // already has is no change.
    void Muda(bool& caixa, bool valor, void (TEstadoRelCtReceb::*regra)(bool));
};

}  // namespace orv::relatorios::ctreceb
