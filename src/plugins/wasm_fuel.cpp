// The fuel instrumentation pass: reads a binary module into WABT's IR, adds an i64 counter global and, at the
// head of every straight-line stretch, code adding the stretch's instruction count to it; writes it back.
// The counting rules are in wasm_fuel_internal.h.
#include "plugins/wasm_fuel_internal.h"

#include <deque>
#include <memory>
#include <string>

#include <wabt/binary-reader-ir.h>
#include <wabt/binary-reader.h>
#include <wabt/binary-writer.h>
#include <wabt/cast.h>
#include <wabt/error-formatter.h>
#include <wabt/feature.h>
#include <wabt/ir.h>
#include <wabt/stream.h>

#include "plugins/wasm_engine.h"

namespace kvr::wasm_engine::fuel {

namespace {

// One straight-line stretch: where its charge goes, and how many instructions it holds.
struct Stretch {
    wabt::ExprList* list = nullptr;
    wabt::ExprList::iterator first;
    std::uint64_t count = 0;
};

class Pass {
public:
    explicit Pass(wabt::Index counter) : counter_(counter) {}

    void instrument(wabt::ExprList& body) {
        stretches_.clear();
        Stretch* current = nullptr;
        walk(body, current);
        for (Stretch& s : stretches_) {
            if (s.count == 0) continue;
            insert_charge(*s.list, s.first, s.count);
        }
    }

private:
    void walk(wabt::ExprList& list, Stretch*& current) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            wabt::Expr& expr = *it;
            if (expr.type() == wabt::ExprType::CodeMetadata) continue;  // annotation, not an instruction
            if (!current) {
                stretches_.push_back(Stretch{&list, it, 0});
                current = &stretches_.back();
            }
            current->count += 1;
            switch (expr.type()) {
                case wabt::ExprType::Block: {
                    // The body runs straight on from the block instruction; the end is a branch target.
                    walk(wabt::cast<wabt::BlockExpr>(&expr)->block.exprs, current);
                    current = nullptr;
                    break;
                }
                case wabt::ExprType::Loop: {
                    Stretch* body = nullptr;  // the loop head is a branch target: charged each iteration
                    walk(wabt::cast<wabt::LoopExpr>(&expr)->block.exprs, body);
                    current = nullptr;
                    break;
                }
                case wabt::ExprType::If: {
                    auto* if_expr = wabt::cast<wabt::IfExpr>(&expr);
                    Stretch* then_arm = nullptr;
                    walk(if_expr->true_.exprs, then_arm);
                    Stretch* else_arm = nullptr;
                    walk(if_expr->false_, else_arm);
                    current = nullptr;
                    break;
                }
                case wabt::ExprType::Try: {
                    auto* try_expr = wabt::cast<wabt::TryExpr>(&expr);
                    Stretch* body = nullptr;
                    walk(try_expr->block.exprs, body);
                    for (auto& c : try_expr->catches) {
                        Stretch* handler = nullptr;
                        walk(c.exprs, handler);
                    }
                    current = nullptr;
                    break;
                }
                case wabt::ExprType::BrIf:
                case wabt::ExprType::Br:
                case wabt::ExprType::BrTable:
                case wabt::ExprType::Return:
                case wabt::ExprType::Unreachable:
                case wabt::ExprType::ReturnCall:
                case wabt::ExprType::ReturnCallIndirect:
                case wabt::ExprType::Throw:
                case wabt::ExprType::Rethrow:
                    current = nullptr;
                    break;
                default:
                    break;
            }
        }
    }

    // counter += count, placed before `pos`. Stack-neutral, so it is valid anywhere in a body.
    void insert_charge(wabt::ExprList& list, wabt::ExprList::iterator pos, std::uint64_t count) {
        const wabt::Var var(counter_, wabt::Location());
        list.insert(pos, std::make_unique<wabt::GlobalGetExpr>(var));
        list.insert(pos, std::make_unique<wabt::ConstExpr>(wabt::Const::I64(count)));
        list.insert(pos, std::make_unique<wabt::BinaryExpr>(wabt::Opcode::I64Add));
        list.insert(pos, std::make_unique<wabt::GlobalSetExpr>(var));
    }

    wabt::Index counter_;
    std::deque<Stretch> stretches_;  // deque: pointers stay valid while it grows
};

}  // namespace

Instrumented instrument(std::span<const std::uint8_t> wasm, const char* export_as) {
    wabt::Features features;
    wabt::Errors errors;
    wabt::Module module;
    wabt::ReadBinaryOptions options(features, nullptr, /*read_debug_names=*/false,
                                    /*stop_on_first_error=*/true, /*fail_on_custom_section_error=*/false);
    if (wabt::Failed(wabt::ReadBinaryIr("<wasm>", wasm.data(), wasm.size(), options, &errors, &module))) {
        throw CompileError("fuel instrumentation could not read the module: " +
                           wabt::FormatErrorsToString(errors, wabt::Location::Type::Binary));
    }

    // The counter goes after every existing global, so no existing global index changes.
    const auto counter = static_cast<wabt::Index>(module.globals.size());
    auto field = std::make_unique<wabt::GlobalModuleField>();
    field->global.type = wabt::Type::I64;
    field->global.mutable_ = true;
    field->global.init_expr.push_back(std::make_unique<wabt::ConstExpr>(wabt::Const::I64(0)));
    module.AppendField(std::move(field));

    if (export_as) {
        auto exp = std::make_unique<wabt::ExportModuleField>();
        exp->export_.name = export_as;
        exp->export_.kind = wabt::ExternalKind::Global;
        exp->export_.var = wabt::Var(counter, wabt::Location());
        module.AppendField(std::move(exp));
    }

    Pass pass(counter);
    for (wabt::ModuleField& f : module.fields) {
        if (auto* func_field = wabt::dyn_cast<wabt::FuncModuleField>(&f)) pass.instrument(func_field->func.exprs);
    }

    wabt::MemoryStream stream;
    wabt::WriteBinaryOptions write_options(features, /*canonicalize_lebs=*/true, /*relocatable=*/false,
                                           /*write_debug_names=*/false);
    if (wabt::Failed(wabt::WriteBinaryModule(&stream, &module, write_options))) {
        throw CompileError("fuel instrumentation could not write the module back");
    }
    Instrumented out;
    out.wasm = stream.output_buffer().data;
    out.counter_global = counter;
    return out;
}

}  // namespace kvr::wasm_engine::fuel
