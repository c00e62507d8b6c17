// The window's drop surfaces: which dragged paths they take (the same list on both), when a drag is accepted,
// and the liveness test of widgets.
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "config/vantrel_config.h"
#include "mainwindow/widgets/drop_targets.h"
#include "mainwindow/widgets/drop_targets_internal.h"
#include "support/temp_dir.h"

namespace kvr::gui {
namespace {

class DropTargets : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"A.WAV", "b.flac", "p.KVP2", "q.kvp", "r.dll", "x.zip", "y.tar.bz2", "z.bz2",
                                 "a.wav.bak", "b.mp3", "c.ZIZ"})
            dir_.write(name, "x");
        std::filesystem::create_directories(dir_ / "folder.wav");
    }
    void TearDown() override { vantrel_config::set_stable_only(false); }

    QString path(const char* name) const { return QString::fromStdString(dir_.file(name)); }
    std::unique_ptr<QMimeData> mime_of(const QStringList& names) const {
        auto mime = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& name : names) urls << QUrl::fromLocalFile(path(name.toUtf8().constData()));
        mime->setUrls(urls);
        return mime;
    }

    test::TempDir dir_;
};

TEST_F(DropTargets, SuffixesAreMatchedWithoutCaseAndPathsThatAreNoFileAreTakenToBeReported) {
    vantrel_config::set_stable_only(true);
    struct Case {
        const char* name;
        bool accepted;
    };
    const Case cases[] = {
        {"A.WAV", true},  {"b.flac", true},      {"p.KVP2", true},     {"q.kvp", true},      {"r.dll", true},
        {"x.zip", true},  {"y.tar.bz2", true},   {"z.bz2", false},     {"a.wav.bak", false}, {"b.mp3", false},
        {"c.ZIZ", false}, {"missing.wav", true}, {"folder.wav", true}, {"missing", true},
    };
    for (const Case& c : cases) {
        const auto mime = mime_of({c.name});
        EXPECT_EQ(_dropped_paths_from_mime(mime.get()).size(), c.accepted ? 1 : 0) << c.name;
    }
}

TEST_F(DropTargets, CalibrationsOnlyOnTheDevelopmentChannelAndTheListKeepsOrderAndDuplicates) {
    const auto mime = mime_of({"A.WAV", "p.KVP2", "c.ZIZ", "A.WAV"});
    vantrel_config::set_stable_only(true);
    EXPECT_EQ(_dropped_paths_from_mime(mime.get()), (QStringList{path("A.WAV"), path("p.KVP2"), path("A.WAV")}));
    vantrel_config::set_stable_only(false);
    EXPECT_EQ(_dropped_paths_from_mime(mime.get()),
              (QStringList{path("A.WAV"), path("p.KVP2"), path("c.ZIZ"), path("A.WAV")}));
    EXPECT_TRUE(is_ziz_path("x.ziz"));
    vantrel_config::set_stable_only(true);
    EXPECT_FALSE(is_ziz_path("x.ziz"));
}

TEST_F(DropTargets, WebLinksAndPlainTextAreRefused) {
    QMimeData web;
    web.setUrls({QUrl("https://example.com/a.wav")});
    EXPECT_TRUE(_dropped_paths_from_mime(&web).isEmpty());
    QMimeData text;
    text.setText(path("A.WAV"));
    EXPECT_TRUE(_dropped_paths_from_mime(&text).isEmpty());
    EXPECT_TRUE(_dropped_paths_from_mime(nullptr).isEmpty());
}

TEST(PluginPaths, ArchivesByNameAndPluginSuffixes) {
    EXPECT_TRUE(is_plugin_path("/a/B.TAR.BZ2"));
    EXPECT_TRUE(is_plugin_path("/a/b.Zip"));
    EXPECT_TRUE(is_plugin_path("/a/b.DLL"));
    EXPECT_FALSE(is_plugin_path("/a/b.bz2"));
    EXPECT_FALSE(is_plugin_path("/a/kvp2"));
    EXPECT_FALSE(is_plugin_path("/a/b.kvp2.txt"));
}

// Drag enter, drag move and drop on one surface; what a drop delivered (empty when refused).
struct SurfaceOutcome {
    bool enter_accepted = false;
    bool move_accepted = false;
    bool drop_accepted = false;
    QStringList delivered;
};

SurfaceOutcome drag_onto(QWidget& surface, const QMimeData* mime, QStringList& sink) {
    SurfaceOutcome out;
    sink.clear();
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QCoreApplication::sendEvent(&surface, &enter);
    out.enter_accepted = enter.isAccepted();
    QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    move.setAccepted(false);
    QCoreApplication::sendEvent(&surface, &move);
    out.move_accepted = move.isAccepted();
    QDropEvent drop(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QCoreApplication::sendEvent(&surface, &drop);
    out.drop_accepted = drop.isAccepted();
    out.delivered = sink;
    return out;
}

TEST_F(DropTargets, BothSurfacesDeliverTheSameListAndRefuseAnEmptyOne) {
    QStringList from_hint, from_content;
    EmptyHintWidget hint([&](const QStringList& paths) { from_hint = paths; });
    ScrollContent content;
    QObject::connect(&content, &ScrollContent::files_dropped, [&](const QStringList& paths) { from_content = paths; });
    EXPECT_TRUE(hint.acceptDrops());
    EXPECT_TRUE(content.acceptDrops());

    const auto good = mime_of({"b.mp3", "A.WAV", "x.zip", "A.WAV"});
    const QStringList expected{path("A.WAV"), path("x.zip"), path("A.WAV")};
    const SurfaceOutcome on_hint = drag_onto(hint, good.get(), from_hint);
    const SurfaceOutcome on_content = drag_onto(content, good.get(), from_content);
    for (const SurfaceOutcome& o : {on_hint, on_content}) {
        EXPECT_TRUE(o.enter_accepted);
        EXPECT_TRUE(o.move_accepted);
        EXPECT_TRUE(o.drop_accepted);
        EXPECT_EQ(o.delivered, expected);
    }

    const auto bad = mime_of({"b.mp3", "a.wav.bak"});  // files of no suffix the window takes
    for (QWidget* surface : std::initializer_list<QWidget*>{&hint, &content}) {
        QStringList& sink = surface == &hint ? from_hint : from_content;
        const SurfaceOutcome o = drag_onto(*surface, bad.get(), sink);
        EXPECT_FALSE(o.enter_accepted);
        EXPECT_FALSE(o.move_accepted);
        EXPECT_FALSE(o.drop_accepted);
        EXPECT_TRUE(o.delivered.isEmpty());
    }
}

TEST(WidgetAlive, TrueWhileTheWidgetExistsHiddenOrNotFalseOnceDestroyed) {
    auto* window = new QWidget;
    auto* child = new QLabel(window);
    const QPointer<QWidget> guarded(child);
    child->hide();
    EXPECT_TRUE(_widget_alive(guarded));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(_widget_alive(guarded));
}

}  // namespace
}  // namespace kvr::gui
