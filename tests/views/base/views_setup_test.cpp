// The views module's set-up: roles, separator and colours, the plot defaults a plot takes when it is made,
// and the mode texts marked for translation (what lupdate extracts, and that they are the kits' own texts).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <set>

#include "support/temp_dir.h"
#include "views/base/mode_texts_internal.h"
#include "views/plot/plot_base.h"
#include "views/base/views_module.h"

namespace kvr::views {
namespace {

TEST(ViewsSetUp, RolesSeparatorAndColours) {
    EXPECT_EQ((std::vector<int>{DescriptionRole, SourceKeyRole, DescriptionKeyRole, HwIdRole, VariantKeyRole,
                                KitImagePathRole, DevOnlyRole, MenuGroupRole}),
              (std::vector<int>{257, 258, 259, 260, 261, 262, 264, 265}));
    EXPECT_EQ(GROUP_LEVEL_SEP, " \u00B7 ");
    const QString sep = QString::fromUtf8(GROUP_LEVEL_SEP.data(), GROUP_LEVEL_SEP.size());
    EXPECT_EQ(QStringLiteral("A\u00B7B").split(sep).size(), 1) << "a middle dot without blanks is no level";
    EXPECT_EQ(QStringLiteral("A \u00B7 B \u00B7 C").split(sep), (QStringList{"A", "B", "C"}));
    EXPECT_EQ((std::vector<std::string_view>(PANE_COLORS.begin(), PANE_COLORS.end())),
              (std::vector<std::string_view>{"#4ea1ff", "#ff8a4e", "#7ed957"}));
    EXPECT_EQ(PANE_COLORS[3 % PANE_COLORS.size()], "#4ea1ff") << "the fourth pane";
    EXPECT_EQ(PANE_COLORS[4 % PANE_COLORS.size()], "#ff8a4e") << "the fifth pane";
}

TEST(ViewsSetUp, APlotMadeAfterTheSetUpIsDarkWithoutSettingItAndASecondSetUpChangesNothing) {
    set_up_module();
    const PlotDefaults first = plot_defaults();
    set_up_module();
    EXPECT_EQ(plot_defaults().background, first.background);
    EXPECT_EQ(plot_defaults().foreground, first.foreground);
    EXPECT_EQ(plot_defaults().antialias, first.antialias);

    PlotBase plot;
    plot.resize(320, 200);
    plot.xAxis->setLabel("time");
    EXPECT_EQ(plot.xAxis->tickLabelColor(), QColor("#cccccc"));
    EXPECT_EQ(plot.yAxis->basePen().color(), QColor("#cccccc"));
    EXPECT_EQ(plot.xAxis->labelColor(), QColor("#cccccc"));
    EXPECT_EQ(plot.antialiasedElements(), QCP::AntialiasedElements());
    const QImage image = plot.toPixmap(320, 200).toImage();
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor("#1e1e1e"));
    image.save(QStringLiteral(KVR_TEST_BINARY_DIR "/plot_base.png"));
}

// The 86 marked texts, as the program holds them.
std::set<QString> marked_texts() {
    std::set<QString> out;
    for (const char* text : TRANSLATABLE_SOURCE_LABELS) out.insert(QString::fromUtf8(text));
    for (const char* text : TRANSLATABLE_SOURCE_DESCRIPTIONS) out.insert(QString::fromUtf8(text));
    return out;
}

TEST(ModeTexts, AllDifferAndNineDegreeSignsInTwoOfThem) {
    EXPECT_EQ(marked_texts().size(), 86u);
    int degrees = 0, holders = 0;
    for (const char* text : TRANSLATABLE_SOURCE_DESCRIPTIONS) {
        const int n = static_cast<int>(QString::fromUtf8(text).count(QChar(0x00B0)));
        degrees += n;
        holders += n > 0;
    }
    EXPECT_EQ(degrees, 9);
    EXPECT_EQ(holders, 2);
    EXPECT_EQ(QString::fromUtf8(TRANSLATABLE_SOURCE_LABELS[0]), "(None)");
}

TEST(ModeTexts, LupdateOverTheViewsExtractsAll86InContextProcessorPane) {
    test::TempDir dir;
    const QString ts = QString::fromStdString(dir.file("views.ts"));
    QProcess lupdate;
    lupdate.start(QStringLiteral(KVR_LUPDATE),
                  {"-silent", "-locations", "none", QStringLiteral(KVR_TEST_SOURCE_DIR "/src/views"), "-ts", ts});
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    QFile file(ts);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::set<QString> extracted;
    QString context;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement()) continue;
        if (xml.name() == QStringLiteral("name")) context = xml.readElementText();
        if (xml.name() == QStringLiteral("source") && context == QStringLiteral("ProcessorPane"))
            extracted.insert(xml.readElementText());
    }
    // The pane's own texts share the context; every mode text must be among them.
    std::set<QString> missing;
    for (const QString& text : marked_texts())
        if (!extracted.count(text)) missing.insert(text);
    EXPECT_TRUE(missing.empty()) << missing.size() << " mode texts not extracted";
}

}  // namespace
}  // namespace kvr::views
