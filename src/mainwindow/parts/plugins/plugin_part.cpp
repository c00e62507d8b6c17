#include "mainwindow/parts/plugins/plugin_part.h"

#include <utility>

namespace kvr::gui {

namespace {

template <class Piece>
std::unique_ptr<Piece> make_piece(const PluginPieces::Factory<Piece>& factory, PluginShared& shared) {
    return factory ? factory(shared) : std::make_unique<Piece>(shared);
}

}  // namespace

PluginPart::PluginPart(MainWindowContext& context, PluginPieces pieces)
    : shared_(context),
      loading_(make_piece(pieces.loading, shared_)),
      calibrations_(make_piece(pieces.calibrations, shared_)),
      samples_(make_piece(pieces.samples, shared_)) {}

PluginPart::~PluginPart() = default;

}  // namespace kvr::gui
