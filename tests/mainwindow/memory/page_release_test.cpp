// Mappings of recording-sized buffers: one unmapped a slice at a time is taken back whole, the last slice partial.
// (A loaded recording's buffer handed to the worker: tests/mainwindow/records/loaded_file_test.cpp.)
#include <gtest/gtest.h>

#include <cstddef>

#include "mainwindow/memory/page_release.h"
#include "memory/mapped_pages.h"

namespace kvr::gui {
namespace {

TEST(PageRelease, UnmappingInSlicesTakesBackTheWholeMapping) {
    const std::size_t bytes = 2 * page_release::SLICE_BYTES + 12345;  // three slices, the last one partial
    void* data = page_release::map_zeroed(bytes);
    ASSERT_NE(data, nullptr);
    static_cast<char*>(data)[bytes - 1] = 1;
    EXPECT_TRUE(any_page_mapped(data, bytes));
    page_release::unmap_in_slices(data, bytes);
    EXPECT_FALSE(any_page_mapped(data, bytes));
}

}  // namespace
}  // namespace kvr::gui
