#pragma once
// A supplier's NF-e file (model 55, layouts 2.00 to 4.00) read into plain values, offline: nothing
// is signed, checked with the tax authority or sent. The file comes from outside, so it is read
// defensively: a size limit before anything else, UTF-8 only, no DOCTYPE or entities, no network,
// elements matched by namespace and name, every number checked against the layout's pattern.
// A file that is not an authorised invoice, or whose access key is not made of its own data, is
// refused with a Portuguese reason (ENFeInvalida), as is one built to strain a reader: nested too
// deep, asking to include other files.
//
//   TNFe n = LeArquivoNFe(caminho);       // throws ENFeInvalida
//   for (const TItemNFe& i : n.Itens) ... i.cProd, i.qCom ...
#include "foundation/Erros.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace orv {

class ENFeInvalida : public EOrvalis {
public:
    using EOrvalis::EOrvalis;
};

struct TItemNFe {
    int nItem = 0;
    QString cProd, xProd, NCM;
    int CFOP = 0;
    double qCom = 0, vUnCom = 0, vProd = 0, vFrete = 0, vSeg = 0, vDesc = 0, vOutro = 0;
    // ICMS: the group's name ("ICMS00", "ICMSSN500"...) and the fields present in it.
    QString GrupoICMS;
    std::optional<int> orig;
    QString CST, CSOSN;
    double vBC = 0, pICMS = 0, vICMS = 0, vBCST = 0, vICMSST = 0;
    std::optional<double> pMVAST;
    double pIPI = 0, vIPI = 0;
};

struct TTotaisNFe {
    double vBC = 0, vICMS = 0, vBCST = 0, vST = 0, vProd = 0, vFrete = 0, vSeg = 0, vDesc = 0, vII = 0, vIPI = 0,
           vPIS = 0, vCOFINS = 0, vOutro = 0, vNF = 0;
};

struct TDuplicataNFe {
    QString nDup;
    QDate dVenc;
    double vDup = 0;
};

struct TNFe {
    QString Versao;
    QString Chave;  // the 44 characters of the access key, made of this document's own data
    QString EmitCNPJ, EmitNome, DestCNPJ;
    QString nNF;    // without leading zeros
    QString Serie;
    QDate DataEmissao;  // the date part as written by the issuer
    QList<TItemNFe> Itens;
    TTotaisNFe Totais;
    QList<TDuplicataNFe> Duplicatas;
    QString InfCpl;
};

// The size limit in bytes: the installation's "NFe/TamanhoMaximoKB" (10240 when unset).
qint64 TamanhoMaximoNFe();
// Reads an NF-e from memory; `limite` in bytes (TamanhoMaximoNFe() when 0).
TNFe LeNFe(const QByteArray& xml, qint64 limite = 0);
// Reads a file: refused above the limit before a byte is read into memory.
TNFe LeArquivoNFe(const QString& caminho);
// True when the 44-character key (letters only in the issuer's CNPJ) ends in its check digit.
bool ChaveNFeValida(const QString& chave);

}  // namespace orv
