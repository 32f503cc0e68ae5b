// korvena-render --onto: a seal stamped onto PDF documents made here, checked as a reader sees
// them (pages rasterised by pdftoppm, text by pdftotext, structure by qpdf).

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int status = -1;
    QByteArray out;
    QString err;
};

Outcome Execute(const QString &program, const QStringList &arguments, const QString &folder) {
    QProcess process;
    // Messages in English whatever the machine's locale.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("LANGUAGE"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

// A PDF written object by object, its cross-reference table counted exactly.
QByteArray Pdf(const std::vector<std::string> &objects) {
    std::string pdf = "%PDF-1.7\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t table = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    return QByteArray::fromStdString(pdf);
}

std::string Stream(const std::string &content) {
    return "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
           "\nendstream";
}

// An invoice of four pages: the first with text, a black box, a link and a form field; the
// third turned a quarter; the fourth with its boxes away from the origin.
QByteArray Invoice() {
    return Pdf({
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [9 0 R] /DA (/Helv 0 Tf 0 g) >> "
        "/Outlines 10 0 R >>",
        "<< /Type /Pages /Kids [4 0 R 5 0 R 13 0 R 15 0 R] /Count 4 /MediaBox [0 0 595 842] "
        "/Resources << /Font << /F1 8 0 R /Helv 8 0 R >> >> >>",
        "<< /Title (Invoice 42) /Author (Accounts) >>",
        "<< /Type /Page /Parent 2 0 R /Contents 6 0 R /Annots [11 0 R 9 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /Contents 7 0 R >>",
        Stream("BT /F1 24 Tf 72 760 Td (INVOICE No. 42) Tj ET 0 0 0 rg 400 660 150 40 re f "
               "BT /F1 12 Tf 72 700 Td (Total due: 1,234 yen) Tj ET"),
        Stream("BT /F1 12 Tf 72 760 Td (Terms of payment) Tj ET"),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (payer) /V (ACME) /DA (/Helv 10 Tf 0 g) "
        "/Rect [72 600 272 620] /P 4 0 R /F 4 >>",
        "<< /Type /Outlines /First 12 0 R /Last 12 0 R /Count 1 >>",
        "<< /Type /Annot /Subtype /Link /Rect [72 690 300 715] /Border [0 0 0] "
        "/A << /S /URI /URI (https://example.com/pay) >> >>",
        "<< /Title (Terms) /Parent 10 0 R /Dest [5 0 R /Fit] >>",
        "<< /Type /Page /Parent 2 0 R /Contents 14 0 R /Rotate 90 >>",
        Stream("BT /F1 12 Tf 72 760 Td (Turned page) Tj ET"),
        "<< /Type /Page /Parent 2 0 R /Contents 16 0 R /MediaBox [100 100 695 942] "
        "/CropBox [150 150 645 892] >>",
        Stream("BT /F1 12 Tf 172 800 Td (Cropped page) Tj ET"),
    });
}

// 300 x 150 pixels at 360 dots per inch: 60 x 30 points, a red frame to its edges, and text that
// must not become the document's.
const QByteArray Seal = "Size 300 150\n"
                        "Reso 360\n"
                        "LINECOLOR 255 0 0\n"
                        "LINEWIDTH 8\n"
                        "Rect 4 4 296 146\n"
                        "FONTCOLOR 255 0 0\n"
                        "FONTSIZE 30\n"
                        "TextC PAID 0 0 300 150\n";
constexpr double SealWidth = 60, SealHeight = 30;

// What a stamp must keep: pages, annotations and links, form fields, outlines, metadata.
std::string Structure(const QString &path) {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.toLocal8Bit().constData());
    std::string said;
    QPDFPageDocumentHelper pages(pdf);
    said += "pages " + std::to_string(pages.getAllPages().size()) + "\n";
    for (QPDFPageObjectHelper &page : pages.getAllPages()) {
        for (QPDFAnnotationObjectHelper &annotation : page.getAnnotations()) {
            said += "annotation " + annotation.getSubtype();
            QPDFObjectHandle action = annotation.getObjectHandle().getKey("/A");
            if (action.isDictionary() && action.getKey("/URI").isString())
                said += " " + action.getKey("/URI").getUTF8Value();
            said += "\n";
        }
    }
    QPDFAcroFormDocumentHelper form(pdf);
    for (QPDFFormFieldObjectHelper &field : form.getFormFields())
        said += "field " + field.getFullyQualifiedName() + " = " + field.getValueAsString() + "\n";
    QPDFOutlineDocumentHelper outlines(pdf);
    for (QPDFOutlineObjectHelper &outline : outlines.getTopLevelOutlines())
        said += "outline " + outline.getTitle() + "\n";
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    if (info.isDictionary())
        said += "title " + info.getKey("/Title").getUTF8Value() + "\n";
    said += pdf.isEncrypted() ? "encrypted\n" : "";
    return said;
}

class StampTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char *tool : {"pdftoppm", "pdftotext", "qpdf"}) {
            const QString found = QStandardPaths::findExecutable(QString::fromLatin1(tool));
            if (found.isEmpty()) {
                // Where the suite's own script runs it, every tool is installed: missing is a
                // fault there, and a skip elsewhere.
                if (qEnvironmentVariableIsSet("KORVENA_REQUIRE_TOOLS"))
                    FAIL() << tool << " is not installed";
                GTEST_SKIP() << tool << " is not installed (poppler-utils, qpdf)";
            }
        }
        ASSERT_TRUE(folder_.isValid());
        seal_ = Write("seal.pxg", Seal);
        invoice_ = Write("invoice.pdf", Invoice());
        ASSERT_EQ(Tool("qpdf", {"--check", invoice_}).status, 0);
    }

    QString Path(const QString &name) const { return folder_.filePath(name); }

    QString Write(const QString &name, const QByteArray &bytes) const {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    static QByteArray Read(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    Outcome Render(const QStringList &arguments) const {
        return Execute(QStringLiteral(KORVENA_RENDER), arguments, folder_.path());
    }

    Outcome Tool(const char *name, const QStringList &arguments) const {
        return Execute(QString::fromLatin1(name), arguments, folder_.path());
    }

    // The page as a reader shows it (its crop box), at 72 dots per inch (one pixel a point)
    // unless asked.
    QImage Page(const QString &pdf, int page, int dotsPerInch = 72) const {
        const QString prefix = Path(QStringLiteral("page"));
        const Outcome run = Tool("pdftoppm", {"-r", QString::number(dotsPerInch), "-f",
                                              QString::number(page), "-l", QString::number(page),
                                              "-cropbox", "-singlefile", "-png", pdf, prefix});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
    }

    QByteArray Text(const QString &pdf) const {
        const Outcome run = Tool("pdftotext", {pdf, "-"});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        return run.out;
    }

    void ExpectValid(const QString &pdf) const {
        const Outcome check = Tool("qpdf", {"--check", pdf});
        EXPECT_EQ(check.status, 0) << check.out.toStdString() << check.err.toStdString();
    }

    QTemporaryDir folder_;
    QString seal_, invoice_;
};

// Where two pictures of a page differ: none, or the bounds of what differs.
QRect Differences(const QImage &a, const QImage &b) {
    QRect bounds;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The stamped pages differ from the original only inside the seal's box at the point asked for
// (its edges a pixel either way for antialiasing), and the whole box; the other pages, the text
// and the structure are what they were, and qpdf finds nothing wrong.
TEST_F(StampTest, ChangesOnlyTheSealsBoxOnTheChosenPages) {
    struct Case {
        QStringList arguments;
        std::set<int> pages;
        double x, y; // points from the page's top-left as shown
    };
    const double mm = 72 / 25.4;
    const Case cases[] = {
        {{"--at", "160mm,40mm"}, {1}, 160 * mm, 40 * mm},
        {{"--at", "300pt,200pt", "--page", "2"}, {2}, 300, 200},
        {{"--at", "4in,3in", "--page", "all"}, {1, 2, 3, 4}, 288, 216},
        {{"--at", "100,50", "--page", "1,3-4"}, {1, 3, 4}, 100 * mm, 50 * mm},
        {{"--at", "100pt,400pt", "--page", "last"}, {4}, 100, 400},
        // Only as the turned page is shown is it this wide.
        {{"--at", "700pt,100pt", "--page", "3"}, {3}, 700, 100},
    };
    const QByteArray text = Text(invoice_);
    const std::string structure = Structure(invoice_);
    std::vector<QImage> original;
    for (int page = 1; page <= 4; ++page)
        original.push_back(Page(invoice_, page));
    ASSERT_NE(structure.find("annotation /Link https://example.com/pay"), std::string::npos);
    ASSERT_NE(structure.find("field payer = ACME"), std::string::npos);
    ASSERT_NE(structure.find("outline Terms"), std::string::npos);
    ASSERT_NE(structure.find("title Invoice 42"), std::string::npos);
    for (const Case &c : cases) {
        const std::string context = c.arguments.join(' ').toStdString();
        const QString stamped = Path(QStringLiteral("stamped.pdf"));
        const Outcome run =
            Render(QStringList{seal_, "--onto", invoice_, "-o", stamped} + c.arguments);
        ASSERT_EQ(run.status, 0) << context << run.err.toStdString();
        ExpectValid(stamped);
        EXPECT_EQ(Text(stamped), text) << context;
        EXPECT_EQ(Structure(stamped), structure) << context;
        for (int page = 1; page <= 4; ++page) {
            const QImage &before = original[static_cast<size_t>(page - 1)];
            const QImage after = Page(stamped, page);
            ASSERT_EQ(before.size(), after.size()) << context << " page " << page;
            const QRect changed = Differences(before, after);
            if (!c.pages.contains(page)) {
                EXPECT_TRUE(changed.isNull()) << context << " page " << page;
                continue;
            }
            const QRectF box(c.x - SealWidth / 2, c.y - SealHeight / 2, SealWidth, SealHeight);
            EXPECT_NEAR(changed.left(), box.left(), 1.5) << context << " page " << page;
            EXPECT_NEAR(changed.top(), box.top(), 1.5) << context << " page " << page;
            EXPECT_NEAR(changed.right() + 1, box.right(), 1.5) << context << " page " << page;
            EXPECT_NEAR(changed.bottom() + 1, box.bottom(), 1.5) << context << " page " << page;
        }
    }
}

// On a white part of the page the stamp is the seal's own PDF: each pixel of ink in either has
// ink within a pixel of it in the other (edges are antialiased apart: there a page's edge cuts
// the frame, here a form's box; there text, here outlines).
TEST_F(StampTest, LooksLikeTheSealsOwnPdf) {
    const QString own = Path(QStringLiteral("seal.pdf")), stamped = Path("stamped.pdf");
    ASSERT_EQ(Render({seal_, "--transparent", "-o", own}).status, 0);
    ASSERT_EQ(Render({seal_, "--onto", invoice_, "--at", "300pt,400pt", "-o", stamped}).status, 0);
    const QImage seal = Page(own, 1, 144);
    ASSERT_EQ(seal.size(), QSize(120, 60));
    const QImage page = Page(stamped, 1, 144).copy(540, 770, 120, 60);
    const auto ink = [](const QImage &image, int x, int y) {
        const QRgb p = image.pixel(x, y);
        return qRed(p) > 160 && qGreen(p) < 140;
    };
    const auto near = [&ink](const QImage &image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (image.rect().contains(x + dx, y + dy) && ink(image, x + dx, y + dy))
                    return true;
            }
        }
        return false;
    };
    int inked = 0;
    for (int y = 0; y < seal.height(); ++y) {
        for (int x = 0; x < seal.width(); ++x) {
            inked += ink(seal, x, y);
            EXPECT_TRUE(!ink(seal, x, y) || near(page, x, y)) << "seal ink at " << x << ',' << y;
            EXPECT_TRUE(!ink(page, x, y) || near(seal, x, y)) << "stamp ink at " << x << ',' << y;
        }
    }
    EXPECT_GT(inked, 1000);
}

// Ink multiplies: the printed black under the seal stays black; --blend normal covers it red.
TEST_F(StampTest, InkLetsThePrintShowThrough) {
    struct Case {
        QStringList blend;
        bool red;
    };
    for (const Case &c : {Case{{}, false}, Case{{"--blend", "multiply"}, false},
                          Case{{"--blend", "NORMAL"}, true}}) {
        const QString stamped = Path(QStringLiteral("stamped.pdf"));
        // The centre of the black box: 400..550 across, 142..182 down.
        ASSERT_EQ(
            Render(QStringList{seal_, "--onto", invoice_, "--at", "475pt,162pt", "-o", stamped} +
                   c.blend)
                .status,
            0);
        const QImage box = Page(stamped, 1).copy(445, 147, 60, 30);
        int red = 0, light = 0;
        for (int y = 0; y < box.height(); ++y) {
            for (int x = 0; x < box.width(); ++x) {
                const QRgb p = box.pixel(x, y);
                red += qRed(p) > 150 && qGreen(p) < 100;
                light += std::max({qRed(p), qGreen(p), qBlue(p)}) > 60;
            }
        }
        EXPECT_EQ(red > 100, c.red) << c.blend.join(' ').toStdString() << ": " << red;
        if (!c.red) {
            EXPECT_EQ(light, 0) << c.blend.join(' ').toStdString();
        }
    }
}

// -o may name the document: it is replaced whole, its text and structure kept, the seal on it.
TEST_F(StampTest, ReplacesTheDocumentItselfWhenItIsTheOutput) {
    const QString copy = Write(QStringLiteral("copy.pdf"), Read(invoice_));
    const QImage before = Page(copy, 1);
    const Outcome run = Render({seal_, "--onto", copy, "--at", "300pt,400pt", "-o", copy});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    ExpectValid(copy);
    EXPECT_EQ(Structure(copy), Structure(invoice_));
    EXPECT_EQ(Text(copy), Text(invoice_));
    EXPECT_EQ(Differences(before, Page(copy, 1)), QRect(270, 385, 60, 30));
    EXPECT_TRUE(QDir(folder_.path())
                    .entryList(QDir::Files | QDir::Hidden)
                    .filter(QStringLiteral("copy"))
                    .size() == 1)
        << "no replacement left beside it";
}

// The same seal on the same document makes the same bytes, run after run (a document kept under
// version control changes only where it was stamped again).
TEST_F(StampTest, MakesTheSameBytesEveryTime) {
    QByteArray first;
    for (int run = 0; run < 2; ++run) {
        const QString stamped = Path(QStringLiteral("stamped%1.pdf").arg(run));
        ASSERT_EQ(Render({seal_, "--onto", invoice_, "--at", "300pt,400pt", "-o", stamped}).status,
                  0);
        if (run == 0) {
            first = Read(stamped);
            QThread::msleep(1100); // a creation time in seconds would show
        } else {
            EXPECT_EQ(Read(stamped), first);
        }
    }
    EXPECT_FALSE(first.isEmpty());
}

// A document encrypted without a password to open it and with changes allowed stays encrypted.
TEST_F(StampTest, KeepsAnOpenDocumentsEncryption) {
    const QString open = Path(QStringLiteral("open.pdf")), stamped = Path("stamped.pdf");
    ASSERT_EQ(Tool("qpdf", {"--encrypt", "", "owner", "256", "--", invoice_, open}).status, 0);
    const Outcome run = Render({seal_, "--onto", open, "--at", "300pt,400pt", "-o", stamped});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    ExpectValid(stamped);
    EXPECT_EQ(Structure(stamped), Structure(open));
    EXPECT_NE(Structure(stamped).find("encrypted"), std::string::npos);
    EXPECT_EQ(Text(stamped), Text(invoice_));
}

// Documents that can't be stamped: status 1, the reason, and nothing written, whatever was at
// the output before.
TEST_F(StampTest, RefusesDocumentsItCantStamp) {
    const QByteArray invoice = Read(invoice_);
    ASSERT_EQ(
        Tool("qpdf", {"--encrypt", "user", "owner", "256", "--", invoice_, "locked.pdf"}).status,
        0);
    ASSERT_EQ(Tool("qpdf", {"--encrypt", "", "owner", "256", "--modify=none", "--", invoice_,
                            "readonly.pdf"})
                  .status,
              0);
    Write("text.pdf", "Invoice 42\nTotal due: 1,234 yen\n");
    Write("cut.pdf", invoice.left(300));
    Write("garbage.pdf", "%PDF-1.7\n" + QByteArray(4000, '\x9c') + "\n%%EOF\n");
    struct Case {
        QString document;
        QStringList arguments;
        QString says;
    };
    const QStringList at = {"--at", "160mm,40mm"};
    const Case cases[] = {
        {"text.pdf", at, "text.pdf is not a PDF document"},
        {"cut.pdf", at, "cut.pdf is a damaged PDF document that can't be repaired"},
        {"garbage.pdf", at, "garbage.pdf is a damaged PDF document that can't be repaired"},
        {"locked.pdf", at,
         "locked.pdf is encrypted: changing it needs its password, and passwords are not taken"},
        {"readonly.pdf", at,
         "readonly.pdf is encrypted: changing it needs its password, and passwords are not "
         "taken"},
        {"missing.pdf", at, "can't read the document missing.pdf: No such file or directory"},
        {"invoice.pdf", at + QStringList{"--page", "5"},
         "invoice.pdf has no page 5: it has 4 pages"},
        {"invoice.pdf", at + QStringList{"--page", "2,4-9"}, "invoice.pdf has no page 9"},
        {"invoice.pdf",
         {"--at", "300mm,10mm"},
         "the point 300mm,10mm (850.394,28.3465 pt from the top-left corner) is off page 1 of "
         "invoice.pdf, which is 595 x 842 pt"},
        {"invoice.pdf", {"--at", "10mm,-1mm"}, "is off page 1 of invoice.pdf"},
        // As shown, the turned page is 595 points high.
        {"invoice.pdf", {"--at", "100pt,600pt", "--page", "3"}, "is off page 3 of invoice.pdf"},
    };
    for (const Case &c : cases) {
        const std::string context = c.document.toStdString();
        for (const bool existing : {false, true}) {
            const QString out = Path(QStringLiteral("out.pdf"));
            QFile::remove(out);
            if (existing)
                Write("out.pdf", "kept");
            const Outcome run =
                Render(QStringList{seal_, "--onto", c.document, "-o", out} + c.arguments);
            EXPECT_EQ(run.status, 1) << context << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(c.says)) << context << ": " << run.err.toStdString();
            EXPECT_EQ(QFile::exists(out), existing) << context;
            if (existing) {
                EXPECT_EQ(Read(out), "kept") << context;
            }
        }
    }
    EXPECT_EQ(Read(invoice_), invoice);
}

// A seal that reaches past a page's edge is stamped, cut there, with a note naming the pages.
TEST_F(StampTest, SaysWhereTheSealReachesPastThePage) {
    struct Case {
        QStringList arguments;
        QString says; // empty: nothing said
    };
    const Case cases[] = {
        {{"--at", "10pt,100pt"}, "the seal reaches past the edge of page 1 and is cut there"},
        {{"--at", "100pt,830pt", "--page", "1-2"},
         "the seal reaches past the edge of pages 1, 2 and is cut there"},
        // Within the turned page as shown, past it as stored.
        {{"--at", "700pt,100pt", "--page", "3"}, ""},
        {{"--at", "31pt,16pt"}, ""},
    };
    for (const Case &c : cases) {
        const std::string context = c.arguments.join(' ').toStdString();
        const Outcome run =
            Render(QStringList{seal_, "--onto", invoice_, "-o", "stamped.pdf"} + c.arguments);
        EXPECT_EQ(run.status, 0) << context << run.err.toStdString();
        if (c.says.isEmpty()) {
            EXPECT_EQ(run.err, QString()) << context;
        } else {
            EXPECT_TRUE(run.err.contains(c.says)) << context << ": " << run.err.toStdString();
        }
    }
}

// A document qpdf can mend is stamped, with a warning that says so.
TEST_F(StampTest, WarnsOfARepairedDocumentAndStampsIt) {
    QByteArray damaged = Read(invoice_);
    damaged.truncate(damaged.lastIndexOf("startxref"));
    damaged += "startxref\n999999\n%%EOF\n";
    const QString document = Write(QStringLiteral("damaged.pdf"), damaged);
    const QString stamped = Path(QStringLiteral("stamped.pdf"));
    const Outcome run = Render({seal_, "--onto", document, "--at", "300pt,400pt", "-o", stamped});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("damaged.pdf was damaged and has been repaired"))
        << run.err.toStdString();
    ExpectValid(stamped);
    EXPECT_EQ(Text(stamped), Text(invoice_));
    EXPECT_EQ(Structure(stamped), Structure(invoice_));
}

} // namespace
