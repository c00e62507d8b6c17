// The recording pre-flight dialog: device rows and their indices, the hardware preselection rules, the
// duration's range and default, the Start button, and the empty device list.
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "views/selector/cascading_combo.h"
#include "views/dialogs/recording_dialog.h"

namespace kvr::views {
namespace {

const std::vector<InputDeviceChoice> DEVICES = {{7, "Torvu USB", 12}, {2, "Built-in Microphone", 2}};
const QStringList KITS = {"Torvu 12-mic", "Orv 4-mic"};

TEST(RecordingDialog, RowsShowTheChannelCountAndAnswerTheDeviceIndex) {
    RecordingDialog d(DEVICES, KITS);
    EXPECT_EQ(d.windowTitle(), "Start Live Recording");
    EXPECT_TRUE(d.isModal());
    EXPECT_EQ(d.size(), QSize(420, 200));
    ASSERT_EQ(d.device_combo->count(), 2);
    EXPECT_EQ(d.device_combo->itemText(0), "Torvu USB  (12 ch)");
    EXPECT_EQ(d.device_combo->itemText(1), "Built-in Microphone  (2 ch)");
    EXPECT_EQ(d.selected_device_index(), 7);
    d.device_combo->setCurrentIndex(1);
    EXPECT_EQ(d.selected_device_index(), 2);  // the device's index, not the row
    EXPECT_EQ(d.selected_device_name(), "Built-in Microphone  (2 ch)");
    EXPECT_EQ(d.start_btn_->text(), "Start");
    EXPECT_TRUE(d.start_btn_->isEnabled());
    auto* note = d.findChild<QLabel*>("note");
    EXPECT_EQ(note->styleSheet(), "color: #666; font-size: 9pt;");
    EXPECT_TRUE(note->wordWrap());
    d.show();
    d.grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/recording_dialog.png"));
}

TEST(RecordingDialog, DefaultHardwareRules) {
    struct Case {
        std::optional<QString> default_hardware;
        QString current;
    };
    const Case cases[] = {{std::nullopt, "Torvu 12-mic"},
                          {QString(""), "Torvu 12-mic"},
                          {QString("Unknown kit"), "Torvu 12-mic"},
                          {QString("Orv 4-mic"), "Orv 4-mic"}};
    for (const Case& c : cases) {
        RecordingDialog d(DEVICES, KITS, c.default_hardware);
        EXPECT_EQ(d.selected_hardware_label(), c.current);
    }
    EXPECT_EQ(RecordingDialog(DEVICES, {}).selected_hardware_label(), "");
}

TEST(RecordingDialog, DurationStaysWithin5And3600AndStartsAt300) {
    RecordingDialog d(DEVICES, KITS);
    EXPECT_EQ(d.max_duration_sec(), 300);
    EXPECT_EQ(d.dur_spin->suffix(), " s");
    EXPECT_FALSE(d.dur_spin->toolTip().isEmpty());
    d.dur_spin->setValue(1);
    EXPECT_EQ(d.max_duration_sec(), 5);
    d.dur_spin->setValue(100000);
    EXPECT_EQ(d.max_duration_sec(), 3600);
}

TEST(RecordingDialog, NoInputDeviceGivesMinusOneAndNoStart) {
    RecordingDialog d({}, KITS);
    EXPECT_EQ(d.selected_device_index(), -1);
    EXPECT_EQ(d.selected_device_name(), "");
    EXPECT_FALSE(d.start_btn_->isEnabled());
}

}  // namespace
}  // namespace kvr::views
