#include "platform/ImpressoraEtiquetas.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {
// One label of every kind of field: a plain text, a reversed one, a bar code; two copies.
QByteArray Etiqueta(const char* modelo, const char* dpi, bool reverso) {
    TImpressoraEtiquetas p;
    p.Configura(modelo, dpi);
    p.LimparMemoria();
    p.ImprimirTexto(2, 1, 2, 15, 30, QString::fromUtf8("VELA IGNIÇÃO"), 0, false);
    p.ImprimirTexto(2, 1, 1, 80, 30, "COD 123", 0, reverso);
    p.ImprimirBarrasEAN13(2, 2, 120, 30, "789100031550", 80, true);
    p.Imprimir(2, 600);
    return p.Bytes();
}
}  // namespace

// Every language at every resolution, plain and reversed, byte for byte; and what the manuals ask
// of each: the resolution reaches the bytes, a reversed field gets its black, PPLA says its unit.
TEST(ImpressoraEtiquetas, BytesPorLinguagemResolucaoEReverso) {
    const char* modelos[] = {"PPLA", "PPLB", "ZPLII", "EPL2"};
    const char* resolucoes[] = {"203", "300", "600"};
    for (const char* m : modelos) {
        QByteArray anterior;
        for (const char* d : resolucoes) {
            for (bool reverso : {false, true}) {
                const QString nome = QString("platform/etiqueta_%1_%2_%3.bin").arg(m, d, reverso ? "reverso" : "normal");
                SCOPED_TRACE(nome.toStdString());
                const QByteArray job = Etiqueta(m, d, reverso);
                EXPECT_EQ(job, orvteste::Golden(nome, job));
                EXPECT_NE(job, Etiqueta(m, d, !reverso));
            }
            const QByteArray job = Etiqueta(m, d, true);
            EXPECT_NE(job, anterior) << m << " " << d << " dpi gives the same bytes as the resolution before";
            anterior = job;
        }
    }
    // PPLA: metric mode before any field; the reversed text in XOR mode over a filled bar.
    const QByteArray ppla = Etiqueta("PPLA", "203", true);
    EXPECT_TRUE(ppla.startsWith("\x02Q\r\x02L\rm\rD11\r"));
    // At 10.0 mm down, 3.8 mm in (80 and 30 dots): 7 cells of 10 x 18 dots, 8.8 x 2.3 mm.
    const int barra = ppla.indexOf("1X1100001000038l088023\r");
    ASSERT_GE(barra, 0);
    EXPECT_LT(barra, ppla.indexOf("A1\r121100001000038COD 123\rA2\r"));
    // At 600 dpi the same position (tenths of a millimetre) with multipliers three times the dots.
    EXPECT_TRUE(Etiqueta("PPLA", "600", false).contains("123600000190038VELA IGNICAO\r"));
    EXPECT_TRUE(Etiqueta("PPLA", "600", false).contains("1F6610001500038789100031550\r"));
    // ZPL: a filled box at the field's origin, then the field reversed over it; 600 dpi scales dots.
    const QByteArray zpl = Etiqueta("ZPLII", "203", true);
    EXPECT_TRUE(zpl.contains("^FO30,80^GB49,11,11^FS\n^FO30,80^ABN,11,7^FR^FDCOD 123^FS\n"));
    EXPECT_TRUE(Etiqueta("ZPLII", "600", false).contains("^FO89,44^ABN,65,21^FDVELA IGNICAO^FS"));
    EXPECT_TRUE(Etiqueta("ZPLII", "600", false).contains("^LL1773\n^PQ2\n"));
    // EPL2 / PPLB: the reverse flag of the text command, positions in dots of the resolution.
    EXPECT_TRUE(Etiqueta("EPL2", "203", true).contains("A30,80,0,2,1,1,R,\"COD 123\""));
    EXPECT_TRUE(Etiqueta("EPL2", "300", false).contains("A44,22,0,2,1,3,N,\"VELA IGNICAO\""));
    EXPECT_TRUE(Etiqueta("PPLB", "600", false).contains("B89,355,0,E30,6,6,236,B,\"789100031550\"\nQ1773,71\nP2\n"));
}
