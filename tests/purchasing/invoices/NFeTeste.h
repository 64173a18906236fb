/*
 * Assembles the XML text by joining strings. Xml() goes through Itens once, adding up the amounts
 * and writing a det block for each item; the sums then feed the instalment, total and payment
 * blocks. Chave() builds the access key from the same issuer, date, series and number fields that
 * Xml() writes, so a test that changes one of them gets a matching key. Both are const and keep
 * nothing between calls, so the fields can be changed and Xml() called again.
 */
#pragma once
// NF-e files made for the tests: an invented issuer and recipient, items and instalments chosen by
// the test, totals summed from the items and a valid access key. No real invoice of any firm.
//
//   TNFeTeste n;
//   n.Itens = {TItemTeste{"AB-1", "PASTILHA"}};
//   QByteArray xml = n.Xml();
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace orvteste {

// The amounts are text and go into the file as typed. Nothing multiplies qCom by vUnCom: the
// defaults agree (2.0000 x 10.00 = 20.00), and a test that passes another quantity or price has to
// pass the total too if the three are to agree.
struct TItemTeste {
    TItemTeste(QString codigo, QString descricao, QString qtd = QStringLiteral("2.0000"),
               QString unitario = QStringLiteral("10.00"), QString total = QStringLiteral("20.00"))
        : cProd(std::move(codigo)), xProd(std::move(descricao)), qCom(std::move(qtd)), vUnCom(std::move(unitario)),
          vProd(std::move(total)) {}
    QString cProd, xProd;
    QString qCom, vUnCom, vProd;
    QString vDesc, vFrete, vSeg, vOutro;  // left out of the file when empty
    QString NCM = QStringLiteral("87083090");
    QString CFOP = QStringLiteral("5102");
    // Raw XML put inside the ICMS element as it stands. It matches a vProd of 20.00 (18% is 3.60)
    // and does not follow a change of vProd.
    QString ICMS = QStringLiteral("<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>20.00</vBC>"
                                  "<pICMS>18.00</pICMS><vICMS>3.60</vICMS></ICMS00>");
    // vIPI decides: when it is empty no IPI block is written, even with pIPI filled.
    QString pIPI, vIPI;
};

struct TNFeTeste {
    QString Emit = QStringLiteral("11222333000181");
    QString Dest = QStringLiteral("99888777000166");
    QString nNF = QStringLiteral("123");
    QString Serie = QStringLiteral("1");
    QString dhEmi = QStringLiteral("2026-12-01T10:00:00-03:00");
    QList<TItemTeste> Itens;
    QList<std::pair<QString, QString>> Dups;  // dVenc, vDup
    QString InfCpl;
    bool Proc = true;           // nfeProc with the authorisation, else a bare NFe
    QString cStat = QStringLiteral("100");
    // Changes only what the file declares: Xml() encodes in UTF-8 whatever stands here.
    QString Cabecalho = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

    static double Num(const QString& s) { return s.isEmpty() ? 0.0 : s.toDouble(); }
    static QString Dec(double v) { return QString::number(v, 'f', 2); }
    // An empty value gives no tag at all, while 0.00 gives a tag. The two-argument arg fills the
    // markers in one pass, so a %1 inside the value stays as text.
    static QString Tag(const char* nome, const QString& v) {
        return v.isEmpty() ? QString() : QStringLiteral("<%1>%2</%1>").arg(QString::fromLatin1(nome), v);
    }

    // Joins 43 digits and appends a modulo 11 check digit. Padding fills short values but does not
    // cut long ones, so the issuer has to fit 14 digits, the series 3 and the number 9, and dhEmi
    // has to start with yyyy-MM (2026-12 gives 26 and 12).
    QString Chave() const {
        QString base = QStringLiteral("35") + dhEmi.mid(2, 2) + dhEmi.mid(5, 2) + Emit.rightJustified(14, '0') +
                       QStringLiteral("55") + Serie.rightJustified(3, '0') + nNF.rightJustified(9, '0') +
                       QStringLiteral("1") + QStringLiteral("87654321");
        int soma = 0, peso = 2;
        // Weights run 2 to 9 from the last digit leftwards and start again at 2. With the default
        // fields the sum is 579, which leaves 7 on division by 11, so the digit is 11 - 7 = 4.
        for (int k = 42; k >= 0; --k) {
            soma += (base.at(k).unicode() - '0') * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        // A remainder of 0 or 1 would give 11 or 10, two digits, so both become 0.
        const int r = soma % 11;
        return base + QString::number(r < 2 ? 0 : 11 - r);
    }

    QByteArray Xml() const {
        double vProd = 0, vDesc = 0, vFrete = 0, vSeg = 0, vOutro = 0, vIPI = 0;
        QString dets;
        int n = 0;
        for (const TItemTeste& i : Itens) {
            vProd += Num(i.vProd), vDesc += Num(i.vDesc), vFrete += Num(i.vFrete), vSeg += Num(i.vSeg);
            vOutro += Num(i.vOutro), vIPI += Num(i.vIPI);
            const QString ipi = i.vIPI.isEmpty() ? QString()
                                                  : QStringLiteral("<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST>") +
                                                        Tag("vBC", i.vProd) + Tag("pIPI", i.pIPI) + Tag("vIPI", i.vIPI) +
                                                        QStringLiteral("</IPITrib></IPI>");
            dets += QStringLiteral("<det nItem=\"%1\"><prod>").arg(++n) + Tag("cProd", i.cProd) +
                    QStringLiteral("<cEAN>SEM GTIN</cEAN>") + Tag("xProd", i.xProd) + Tag("NCM", i.NCM) + Tag("CFOP", i.CFOP) +
                    QStringLiteral("<uCom>PC</uCom>") + Tag("qCom", i.qCom) + Tag("vUnCom", i.vUnCom) + Tag("vProd", i.vProd) +
                    QStringLiteral("<cEANTrib>SEM GTIN</cEANTrib><uTrib>PC</uTrib>") + Tag("qTrib", i.qCom) +
                    Tag("vUnTrib", i.vUnCom) + Tag("vFrete", i.vFrete) + Tag("vSeg", i.vSeg) + Tag("vDesc", i.vDesc) +
                    Tag("vOutro", i.vOutro) + QStringLiteral("<indTot>1</indTot></prod><imposto><ICMS>") + i.ICMS +
                    QStringLiteral("</ICMS>") + ipi + QStringLiteral("</imposto></det>");
        }
        // ICMS is left out because it is inside the price. One default item with vFrete 5.00 and
        // vDesc 1.00 gives 20 - 1 + 5 = 24.00.
        const double vNF = vProd - vDesc + vFrete + vSeg + vOutro + vIPI;
        QString cobr;
        // With no instalments the cobr block is left out. The instalment values are written as
        // given and are not compared with vNF.
        if (!Dups.isEmpty()) {
            cobr = QStringLiteral("<cobr><fat><nFat>%1</nFat><vOrig>%2</vOrig><vDesc>0.00</vDesc><vLiq>%2</vLiq></fat>")
                       .arg(nNF, Dec(vNF));
            int k = 0;
            for (const auto& [venc, valor] : Dups)
                cobr += QStringLiteral("<dup><nDup>%1</nDup><dVenc>%2</dVenc><vDup>%3</vDup></dup>")
                            .arg(QString::number(++k).rightJustified(3, '0'), venc, valor);
            cobr += QStringLiteral("</cobr>");
        }
        const QString chave = Chave();
        // The ICMS totals come from the sum of vProd at 18%, not from the items' ICMS text: two
        // default items give vBC 40.00 and vICMS 7.20.
        const QString inf =
            QStringLiteral("<infNFe versao=\"4.00\" Id=\"NFe%1\"><ide><cUF>35</cUF><cNF>87654321</cNF><natOp>VENDA</natOp>"
                           "<mod>55</mod><serie>%2</serie><nNF>%3</nNF><dhEmi>%4</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"
                           "<cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>%5</cDV><tpAmb>1</tpAmb>"
                           "<finNFe>1</finNFe><indFinal>0</indFinal><indPres>0</indPres><procEmi>0</procEmi>"
                           "<verProc>1.0</verProc></ide>")
                .arg(chave, Serie, nNF, dhEmi, chave.right(1)) +
            QStringLiteral("<emit><CNPJ>%1</CNPJ><xNome>AUTOPECAS FICTICIA LTDA</xNome><enderEmit><xLgr>RUA A</xLgr>"
                           "<nro>1</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
                           "<CEP>01001000</CEP></enderEmit><IE>111111111111</IE><CRT>3</CRT></emit>")
                .arg(Emit) +
            QStringLiteral("<dest><CNPJ>%1</CNPJ><xNome>LOJA DE TESTE</xNome><indIEDest>1</indIEDest></dest>").arg(Dest) + dets +
            QStringLiteral("<total><ICMSTot><vBC>%1</vBC><vICMS>%2</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
                           "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet>"
                           "<vProd>%3</vProd><vFrete>%4</vFrete><vSeg>%5</vSeg><vDesc>%6</vDesc><vII>0.00</vII>"
                           "<vIPI>%7</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS>"
                           "<vOutro>%8</vOutro><vNF>%9</vNF></ICMSTot></total>")
                .arg(Dec(vProd), Dec(vProd * 0.18), Dec(vProd), Dec(vFrete), Dec(vSeg), Dec(vDesc), Dec(vIPI), Dec(vOutro),
                     Dec(vNF)) +
            QStringLiteral("<transp><modFrete>9</modFrete></transp>") + cobr +
            QStringLiteral("<pag><detPag><tPag>15</tPag><vPag>%1</vPag></detPag></pag>").arg(Dec(vNF)) +
            (InfCpl.isEmpty() ? QString() : QStringLiteral("<infAdic>") + Tag("infCpl", InfCpl) + QStringLiteral("</infAdic>")) +
            QStringLiteral("</infNFe>");
        const QString nfe = QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">") + inf + QStringLiteral("</NFe>");
        // arg binds tighter than +, so it fills the protNFe text alone and a % in an item's
        // description is not read as a marker.
        QString doc = Proc ? QStringLiteral("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">") + nfe +
                                 QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFE</verAplic>"
                                                "<chNFe>%1</chNFe><dhRecbto>2026-12-01T10:01:00-03:00</dhRecbto>"
                                                "<nProt>135260000000001</nProt><cStat>%2</cStat><xMotivo>Autorizado o uso da NF-e"
                                                "</xMotivo></infProt></protNFe></nfeProc>")
                                     .arg(chave, cStat)
                           : nfe;
        return (Cabecalho + doc).toUtf8();
    }
};

}  // namespace orvteste
