#pragma once
// What the configuration window reads and saves of the settings row CONFIG and its satellites
// (turnover marks of the payment forms, invoice series not validated, the logo).
//
//   orv::TConfigJanela lido = orv::LeConfigJanela();
//   ... the window fills its fields from lido.Valores, the user edits ...
//   if (QString m = orv::VerificaConfiguracao(novos.Valores); !m.isEmpty()) { orv::MostraAviso(m); return; }
//   orv::GravaConfigJanela(lido.Sequencia, novos);      // one transaction
//
// Two workstations: every save moves CONFIG.SEQALTERACAO; a save whose window read an older value
// is refused with kMsgConfigAlterada and writes nothing, instead of putting back what the other
// workstation changed. Secrets are never read into Valores: an empty new secret leaves the stored
// one as it is, a typed one is stored encrypted (TConfig::GravaSegredo).
#include "foundation/Conexao.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace orv {

// The columns the window's save writes, in the order of its update (secrets not among them).
// ARQCERTDIG, the certificate file the taxpayer query uses, goes last.
const QStringList& ColunasConfiguracao();

struct TConfigJanela {
    QVariantMap Valores;          // column -> value as stored (DIASBLOQCRED NULL reads -1)
    int Sequencia = 0;            // CONFIG.SEQALTERACAO at the reading
    QMap<int, bool> GiroAuto;     // payment form -> counted in the automatic turnover
    QMap<int, QString> NomesFinalizadoras;
    QStringList Series;           // VALIDANFISCAL, in the order read
    bool ValidacaoNF = false;     // 'S'
    bool ValidaNFLetra = false;   // 'S': numbers with letters are validated too
    bool TemSenhaSMTP = false;    // a secret is stored (its text is never read here)
    bool TemSenhaServidorRemoto = false;
    bool TemSenhaCertificado = false;
    bool TemChaveCDC = false;     // the distributor network's key (CHAVECDC), a secret as the passwords
};

struct TAlteracaoConfig {
    QVariantMap Valores;          // every column of ColunasConfiguracao; an invalid QVariant is NULL
    QMap<int, bool> GiroAuto;
    QStringList Series;
    bool ValidacaoNF = false;
    bool ValidaNFLetra = false;
    QString NovaSenhaSMTP;        // empty: unchanged
    QString NovaSenhaServidorRemoto;
    QString NovaSenhaCertificado;   // the PKCS#12 file's password (SENHACERTDIG)
    QString NovaChaveCDC;           // the distributor network's key; empty: unchanged
};

inline const QString kMsgConfigAlterada = QStringLiteral(
    "As configurações foram alteradas em outra estação depois que esta janela foi aberta!\r"
    "Feche a janela e abra novamente para ver os valores atuais.");

TConfigJanela LeConfigJanela(QSqlDatabase db = zcnOrvalis());
// The checks of the save, in the window's order, before any transaction opens: the first failed
// check's message, or "" when the values may be saved.
QString VerificaConfiguracao(const QVariantMap& valores, QSqlDatabase db = zcnOrvalis());
// Writes the row, the turnover marks, the two validation flags, the series and the new secrets
// in one transaction. Throws EOrvalis (kMsgConfigAlterada) or EBancoDados; nothing is written then.
void GravaConfigJanela(int sequenciaLida, const TAlteracaoConfig& a, QSqlDatabase db = zcnOrvalis());
// The distributor network's key of an older version, still in clear in CONFIG.CHAVECDC, stored
// encrypted with the shop's key by one conditional update (another workstation may do it at the
// same moment). True when this call encrypted it; false when there was nothing to do. Throws
// EOrvalis when this workstation has not got the shop's key (the clear value then stays).
bool CifraChaveCDCEmClaro(QSqlDatabase db = zcnOrvalis());

// The firm's logo, written at once on the one settings row (whatever its CNPJ).
void GravaLogotipo(const QByteArray& imagem, QSqlDatabase db = zcnOrvalis());
QByteArray LeLogotipo(QSqlDatabase db = zcnOrvalis());

// Whether a table of another part of the system is in this database: a look-up over a missing one
// says so instead of failing with the engine's text.
bool TabelaExiste(const QString& tabela, QSqlDatabase db = zcnOrvalis());
QString MensagemTabelaIndisponivel(const QString& descricao);   // "<descricao> indisponível nesta versão."

// ---- Label printers (IMPRESSORASETIQUETAS), written one by one, at once ---------------------------
struct TImpressoraCadastrada {
    int NumImp = 0;   // 0: a new printer, numbered on saving
    QString Descricao;
    QString Modelo;   // "Ppla", "PPlb", "ZPLII", "Epl2", "Eltron"
    QString Porta;    // as the label printing understands it (ImpressoraEtiquetas.h)
    QString Dpi;      // "203", "300", "600"
};
const QStringList& ModelosEtiquetas();
const QStringList& DpisEtiquetas();
QList<TImpressoraCadastrada> ImpressorasEtiquetas(QSqlDatabase db = zcnOrvalis());
// Inserts (the highest number plus one) or updates one printer; returns its number. A printer the
// label printing could not use (blank description, unknown model or DPI, a port it cannot reach)
// is refused with a message and nothing is written.
int GravaImpressoraEtiquetas(const TImpressoraCadastrada& i, QSqlDatabase db = zcnOrvalis());
void ExcluiImpressoraEtiquetas(int numImp, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
