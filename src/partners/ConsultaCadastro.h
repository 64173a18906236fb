#pragma once
// The taxpayer registration query at the state tax service: a SOAP request over HTTPS with the
// firm's client certificate (PKCS#12), its answer read with external entities, network access and
// DTDs refused.
//
//   TConsultaCadastro c;
//   c.Configura(cdsConfigTexto("SERIECERTDIG"), cdsConfigTexto("UFEMP"));
//   TResultadoConsulta r;
//   if (c.Consulta(edtCNPJ->text(), r)) ... r.RazaoSocial ...
#include <QByteArray>
#include <QString>

namespace orv {

struct TResultadoConsulta {
    QString Motivo;
    QString RazaoSocial, NomeFantasia, Numero, Logradouro, Bairro, Complemento, InscricaoEstadual;
    int CodigoMunicipio = 0;
    int Cep = 0;
    int Situacao = -1;
};

// The answer as read from the service's XML (the first registration); throws EOrvalis for an
// answer that is not well-formed, carries a DTD, or is not an answer of this query.
TResultadoConsulta LeRespostaConsulta(const QByteArray& xml);
// The SOAP envelope of the query for a state and the 14 characters of a CNPJ.
QByteArray EnvelopeConsulta(const QString& uf, const QString& cnpj);

class TConsultaCadastro {
public:
    QString NumeroSerieCertificado;
    QString UFConsulta;
    QString ArquivoCertificado;   // PKCS#12
    QString SenhaCertificado;
    QString Url;                  // the state's service
    QString CertificadoCA;        // trusted authorities; empty: the system's
    int TempoLimiteSegundos = 30;

    // Fills the certificate and the service from the settings: the serial and the state given,
    // the file and password from the settings row, the address from the installation settings
    // ("Receita/UrlConsultaCadastro", "Receita/CertificadoCA", "Receita/TempoLimite").
    void Configura(const QString& serie, const QString& uf);
    // True when a registration came back enabled, or not enabled and the user chose to go on.
    // Every refusal shows its message and returns false; the caller's fields stay as they were. The
    // call runs as a wait the user may cancel (foundation/Espera.h): false then, nothing shown.
    bool Consulta(const QString& cnpj, TResultadoConsulta& r);
};

// A settings column as text; empty when the settings row is not loaded or lacks it.
QString cdsConfigTexto(const QString& coluna);
// Cuts a text to the width of the column it goes into.
QString LimitaTexto(const QString& texto, int tamanho);

}  // namespace orv
