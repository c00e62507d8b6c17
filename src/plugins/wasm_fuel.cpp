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
                case wabt::ExprType::Rethrow: current = nullptr; break;
                default: break;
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

void read_ir(std::span<const std::uint8_t> wasm, wabt::Module& module) {
    wabt::Features features;
    wabt::Errors errors;
    wabt::ReadBinaryOptions options(features, nullptr, /*read_debug_names=*/false,
                                    /*stop_on_first_error=*/true, /*fail_on_custom_section_error=*/false);
    if (wabt::Failed(wabt::ReadBinaryIr("<wasm>", wasm.data(), wasm.size(), options, &errors, &module))) {
        throw CompileError("fuel instrumentation could not read the module: " +
                           wabt::FormatErrorsToString(errors, wabt::Location::Type::Binary));
    }
}

std::vector<std::uint8_t> write_ir(const wabt::Module& module) {
    wabt::Features features;
    wabt::MemoryStream stream;
    wabt::WriteBinaryOptions write_options(features, /*canonicalize_lebs=*/true, /*relocatable=*/false,
                                           /*write_debug_names=*/false);
    if (wabt::Failed(wabt::WriteBinaryModule(&stream, &module, write_options))) {
        throw CompileError("fuel instrumentation could not write the module back");
    }
    return stream.output_buffer().data;
}

// ---- the guard

// A function index at or past the first defined function moves up by one (the guard's import comes before).
void shift_func(wabt::Var& var, wabt::Index first_defined) {
    if (var.is_index() && var.index() >= first_defined) var.set_index(var.index() + 1);
}

// Moves every function index in `list` (at any depth) past the new import; reports whether it calls.
bool shift_calls(wabt::ExprList& list, wabt::Index first_defined) {
    bool calls = false;
    for (wabt::Expr& expr : list) {
        switch (expr.type()) {
            case wabt::ExprType::Call:
                shift_func(wabt::cast<wabt::CallExpr>(&expr)->var, first_defined);
                calls = true;
                break;
            case wabt::ExprType::ReturnCall:
                shift_func(wabt::cast<wabt::ReturnCallExpr>(&expr)->var, first_defined);
                calls = true;
                break;
            case wabt::ExprType::RefFunc: shift_func(wabt::cast<wabt::RefFuncExpr>(&expr)->var, first_defined); break;
            case wabt::ExprType::CallIndirect:
            case wabt::ExprType::ReturnCallIndirect:
            case wabt::ExprType::CallRef: calls = true; break;
            case wabt::ExprType::Block:
                calls |= shift_calls(wabt::cast<wabt::BlockExpr>(&expr)->block.exprs, first_defined);
                break;
            case wabt::ExprType::Loop:
                calls |= shift_calls(wabt::cast<wabt::LoopExpr>(&expr)->block.exprs, first_defined);
                break;
            case wabt::ExprType::If: {
                auto* if_expr = wabt::cast<wabt::IfExpr>(&expr);
                calls |= shift_calls(if_expr->true_.exprs, first_defined);
                calls |= shift_calls(if_expr->false_, first_defined);
                break;
            }
            case wabt::ExprType::Try: {
                auto* try_expr = wabt::cast<wabt::TryExpr>(&expr);
                calls |= shift_calls(try_expr->block.exprs, first_defined);
                for (auto& c : try_expr->catches) calls |= shift_calls(c.exprs, first_defined);
                break;
            }
            default: break;
        }
    }
    return calls;
}

// `if (left == 0) left = refuel(); left -= 1;` before `pos`. Stack-neutral.
void insert_step(wabt::ExprList& list, wabt::ExprList::iterator pos, wabt::Index left, wabt::Index refuel) {
    const wabt::Var g(left, wabt::Location());
    list.insert(pos, std::make_unique<wabt::GlobalGetExpr>(g));
    list.insert(pos, std::make_unique<wabt::UnaryExpr>(wabt::Opcode::I32Eqz));
    auto when_empty = std::make_unique<wabt::IfExpr>();
    when_empty->true_.exprs.push_back(std::make_unique<wabt::CallExpr>(wabt::Var(refuel, wabt::Location())));
    when_empty->true_.exprs.push_back(std::make_unique<wabt::GlobalSetExpr>(g));
    list.insert(pos, std::move(when_empty));
    list.insert(pos, std::make_unique<wabt::GlobalGetExpr>(g));
    list.insert(pos, std::make_unique<wabt::ConstExpr>(wabt::Const::I32(1)));
    list.insert(pos, std::make_unique<wabt::BinaryExpr>(wabt::Opcode::I32Sub));
    list.insert(pos, std::make_unique<wabt::GlobalSetExpr>(g));
}

// A step at the head of every loop body in `list`, at any depth.
void guard_loops(wabt::ExprList& list, wabt::Index left, wabt::Index refuel) {
    for (wabt::Expr& expr : list) {
        switch (expr.type()) {
            case wabt::ExprType::Block:
                guard_loops(wabt::cast<wabt::BlockExpr>(&expr)->block.exprs, left, refuel);
                break;
            case wabt::ExprType::Loop: {
                wabt::ExprList& body = wabt::cast<wabt::LoopExpr>(&expr)->block.exprs;
                guard_loops(body, left, refuel);
                insert_step(body, body.begin(), left, refuel);
                break;
            }
            case wabt::ExprType::If: {
                auto* if_expr = wabt::cast<wabt::IfExpr>(&expr);
                guard_loops(if_expr->true_.exprs, left, refuel);
                guard_loops(if_expr->false_, left, refuel);
                break;
            }
            case wabt::ExprType::Try: {
                auto* try_expr = wabt::cast<wabt::TryExpr>(&expr);
                guard_loops(try_expr->block.exprs, left, refuel);
                for (auto& c : try_expr->catches) guard_loops(c.exprs, left, refuel);
                break;
            }
            default: break;
        }
    }
}

}  // namespace

std::vector<std::uint8_t> guard(std::span<const std::uint8_t> wasm) {
    wabt::Module module;
    read_ir(wasm, module);
    const wabt::Index refuel = module.num_func_imports;

    // Every reference to a defined function moves up by one first; the guard's own calls are added after.
    std::vector<bool> calls(module.funcs.size(), false);
    for (std::size_t i = module.num_func_imports; i < module.funcs.size(); ++i)
        calls[i] = shift_calls(module.funcs[i]->exprs, refuel);
    for (wabt::Export* exp : module.exports)
        if (exp->kind == wabt::ExternalKind::Func) shift_func(exp->var, refuel);
    for (wabt::Var* start : module.starts) shift_func(*start, refuel);
    for (wabt::ElemSegment* segment : module.elem_segments) {
        shift_calls(segment->offset, refuel);
        for (wabt::ExprList& e : segment->elem_exprs) shift_calls(e, refuel);
    }
    for (wabt::Global* global : module.globals) shift_calls(global->init_expr, refuel);

    // The steps left: after every existing global, starting empty (the first step asks for an allowance).
    const auto left = static_cast<wabt::Index>(module.globals.size());
    auto global_field = std::make_unique<wabt::GlobalModuleField>();
    global_field->global.type = wabt::Type::I32;
    global_field->global.mutable_ = true;
    global_field->global.init_expr.push_back(std::make_unique<wabt::ConstExpr>(wabt::Const::I32(0)));
    module.AppendField(std::move(global_field));

    // The refuel import's type goes after every existing type, so no type index changes.
    const auto type_index = static_cast<wabt::Index>(module.types.size());
    auto type_field = std::make_unique<wabt::TypeModuleField>();
    auto type = std::make_unique<wabt::FuncType>();
    type->sig.result_types.push_back(wabt::Type::I32);
    type_field->type = std::move(type);
    module.AppendField(std::move(type_field));

    auto import_field = std::make_unique<wabt::ImportModuleField>();
    auto import = std::make_unique<wabt::FuncImport>();
    import->module_name = GUARD_MODULE;
    import->field_name = GUARD_REFUEL;
    import->func.decl.has_func_type = true;
    import->func.decl.type_var = wabt::Var(type_index, wabt::Location());
    import->func.decl.sig.result_types.push_back(wabt::Type::I32);
    import_field->import = std::move(import);
    module.AppendField(std::move(import_field));
    // AppendField put the import's function last; it belongs right after the other imported functions.
    wabt::Func* imported = module.funcs.back();
    module.funcs.pop_back();
    module.funcs.insert(module.funcs.begin() + refuel, imported);

    for (std::size_t i = refuel + 1; i < module.funcs.size(); ++i) {
        wabt::ExprList& body = module.funcs[i]->exprs;
        guard_loops(body, left, refuel);
        if (calls[i - 1]) insert_step(body, body.begin(), left, refuel);
    }
    return write_ir(module);
}

Instrumented instrument(std::span<const std::uint8_t> wasm, const char* export_as) {
    wabt::Module module;
    read_ir(wasm, module);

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

    Instrumented out;
    out.wasm = write_ir(module);
    out.counter_global = counter;
    return out;
}

}  // namespace kvr::wasm_engine::fuel
