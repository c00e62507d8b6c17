// The fuel instrumentation pass: reads a binary module into WABT's IR, adds an i64 counter global and, at the
// head of every straight-line stretch, code adding the stretch's instruction count to it; writes it back.
// The counting rules are in wasm_fuel_internal.h.
#include "plugins/wasm_fuel_internal.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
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

// The guard's imports: refuel, grow, then grow_table.
constexpr wabt::Index GUARD_IMPORTS = 3;

// A function index at or past the first defined function moves up past the guard's imports, which come before.
void shift_func(wabt::Var& var, wabt::Index first_defined) {
    if (var.is_index() && var.index() >= first_defined) var.set_index(var.index() + GUARD_IMPORTS);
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

// `memory.size; call grow` before the memory.grow at `pos`: the delta on the stack goes through the host's check
// with the memory's current pages, which hands it back unchanged or stops the module. Stack-neutral.
void insert_grow_check(wabt::ExprList& list, wabt::ExprList::iterator pos, wabt::Index grow) {
    const wabt::Var memory = wabt::cast<wabt::MemoryGrowExpr>(&*pos)->memidx;
    list.insert(pos, std::make_unique<wabt::MemorySizeExpr>(memory));
    list.insert(pos, std::make_unique<wabt::CallExpr>(wabt::Var(grow, wabt::Location())));
}

// `table.size; call grow_table` before the table.grow at `pos`: the same for a table's elements. Stack-neutral.
void insert_table_grow_check(wabt::ExprList& list, wabt::ExprList::iterator pos, wabt::Index grow_table) {
    const wabt::Var table = wabt::cast<wabt::TableGrowExpr>(&*pos)->var;
    list.insert(pos, std::make_unique<wabt::TableSizeExpr>(table));
    list.insert(pos, std::make_unique<wabt::CallExpr>(wabt::Var(grow_table, wabt::Location())));
}

// A step at the head of every loop body in `list`, at any depth, and the check before every memory.grow and
// table.grow.
void guard_loops(wabt::ExprList& list, wabt::Index left, wabt::Index refuel) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        wabt::Expr& expr = *it;
        switch (expr.type()) {
            case wabt::ExprType::MemoryGrow: insert_grow_check(list, it, refuel + 1); break;
            case wabt::ExprType::TableGrow: insert_table_grow_check(list, it, refuel + 2); break;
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

// ---- the unguarded copies

// True when `list` (at any depth) changes a table or holds a call the copies cannot follow.
bool touches_tables(const wabt::ExprList& list) {
    for (const wabt::Expr& expr : list) {
        switch (expr.type()) {
            case wabt::ExprType::TableSet:
            case wabt::ExprType::TableGrow:
            case wabt::ExprType::TableFill:
            case wabt::ExprType::TableCopy:
            case wabt::ExprType::TableInit:
            case wabt::ExprType::ElemDrop:
            case wabt::ExprType::CallRef:
            case wabt::ExprType::ReturnCallIndirect: return true;
            case wabt::ExprType::Block:
                if (touches_tables(wabt::cast<wabt::BlockExpr>(&expr)->block.exprs)) return true;
                break;
            case wabt::ExprType::Loop:
                if (touches_tables(wabt::cast<wabt::LoopExpr>(&expr)->block.exprs)) return true;
                break;
            case wabt::ExprType::If: {
                const auto* if_expr = wabt::cast<wabt::IfExpr>(&expr);
                if (touches_tables(if_expr->true_.exprs) || touches_tables(if_expr->false_)) return true;
                break;
            }
            case wabt::ExprType::Try: return true;
            default: break;
        }
    }
    return false;
}

// The function in each slot of the module's one table as its element segments leave it, when the table can only
// ever hold that: one table of the module's own, active segments at constant offsets, no code that changes a
// table. Nothing otherwise.
std::optional<std::map<std::uint32_t, wabt::Index>> fixed_table(const wabt::Module& module) {
    if (module.tables.size() != 1 || module.num_table_imports != 0) return std::nullopt;
    for (const wabt::Func* f : module.funcs)
        if (touches_tables(f->exprs)) return std::nullopt;
    std::map<std::uint32_t, wabt::Index> slots;
    for (const wabt::ElemSegment* segment : module.elem_segments) {
        if (segment->kind != wabt::SegmentKind::Active) return std::nullopt;
        if (!segment->table_var.is_index() || segment->table_var.index() != 0) return std::nullopt;
        if (segment->offset.size() != 1 || segment->offset.front().type() != wabt::ExprType::Const) return std::nullopt;
        const wabt::Const& at = wabt::cast<wabt::ConstExpr>(&segment->offset.front())->const_;
        if (at.type() != wabt::Type::I32) return std::nullopt;
        std::uint32_t slot = at.u32();
        for (const wabt::ExprList& e : segment->elem_exprs) {
            if (e.size() != 1) return std::nullopt;
            if (e.front().type() == wabt::ExprType::RefFunc) {
                const wabt::Var& var = wabt::cast<wabt::RefFuncExpr>(&e.front())->var;
                if (!var.is_index()) return std::nullopt;
                slots[slot] = var.index();
            } else if (e.front().type() == wabt::ExprType::RefNull) {
                slots.erase(slot);
            } else {
                return std::nullopt;
            }
            ++slot;
        }
    }
    return slots;
}

// The direct callees of `list` (at any depth).
void direct_callees(const wabt::ExprList& list, std::vector<wabt::Index>& out) {
    for (const wabt::Expr& expr : list) {
        switch (expr.type()) {
            case wabt::ExprType::Call: out.push_back(wabt::cast<wabt::CallExpr>(&expr)->var.index()); break;
            case wabt::ExprType::ReturnCall: out.push_back(wabt::cast<wabt::ReturnCallExpr>(&expr)->var.index()); break;
            case wabt::ExprType::Block: direct_callees(wabt::cast<wabt::BlockExpr>(&expr)->block.exprs, out); break;
            case wabt::ExprType::Loop: direct_callees(wabt::cast<wabt::LoopExpr>(&expr)->block.exprs, out); break;
            case wabt::ExprType::If: {
                const auto* if_expr = wabt::cast<wabt::IfExpr>(&expr);
                direct_callees(if_expr->true_.exprs, out);
                direct_callees(if_expr->false_, out);
                break;
            }
            default: break;
        }
    }
}

// Renumbers the function indices of a copy's body: a direct call to a copied function goes to its copy, every
// other defined function moves past the guard's imports (as in the guarded code).
void retarget(wabt::ExprList& list, wabt::Index first_defined, const std::map<wabt::Index, wabt::Index>& copies) {
    const auto to = [&](wabt::Var& var, bool call) {
        if (!var.is_index() || var.index() < first_defined) return;
        const auto found = call ? copies.find(var.index()) : copies.end();
        var.set_index(found != copies.end() ? found->second : var.index() + GUARD_IMPORTS);
    };
    for (wabt::Expr& expr : list) {
        switch (expr.type()) {
            case wabt::ExprType::Call: to(wabt::cast<wabt::CallExpr>(&expr)->var, true); break;
            case wabt::ExprType::ReturnCall: to(wabt::cast<wabt::ReturnCallExpr>(&expr)->var, true); break;
            case wabt::ExprType::RefFunc: to(wabt::cast<wabt::RefFuncExpr>(&expr)->var, false); break;
            case wabt::ExprType::Block:
                retarget(wabt::cast<wabt::BlockExpr>(&expr)->block.exprs, first_defined, copies);
                break;
            case wabt::ExprType::Loop:
                retarget(wabt::cast<wabt::LoopExpr>(&expr)->block.exprs, first_defined, copies);
                break;
            case wabt::ExprType::If: {
                auto* if_expr = wabt::cast<wabt::IfExpr>(&expr);
                retarget(if_expr->true_.exprs, first_defined, copies);
                retarget(if_expr->false_, first_defined, copies);
                break;
            }
            default: break;
        }
    }
}

// Adds to the guarded `module` a copy without the guard of every function its table's slots hold and of every
// function those reach by direct calls (their calls among themselves go to the copies; calls through the table
// reach the guarded functions), each slot's copy exported as UNGUARDED_PREFIX + slot. `pristine` is the same
// module as read before the guard, whose bodies are taken. Nothing is added where the table can change.
void add_unguarded_copies(wabt::Module& module, wabt::Module& pristine) {
    const auto slots = fixed_table(pristine);
    if (!slots || slots->empty()) return;
    // A module of its own exporting a name of that form keeps its exports as they are (no name may be exported twice).
    for (const wabt::Export* e : pristine.exports)
        if (e->name.rfind(UNGUARDED_PREFIX, 0) == 0) return;
    const wabt::Index first_defined = pristine.num_func_imports;
    std::map<wabt::Index, wabt::Index> copies;  // original index -> index of its copy
    std::vector<wabt::Index> pending;
    for (const auto& [slot, f] : *slots)
        if (f >= first_defined) pending.push_back(f);
    std::vector<wabt::Index> order;
    std::vector<bool> seen(pristine.funcs.size(), false);
    while (!pending.empty()) {
        const wabt::Index f = pending.back();
        pending.pop_back();
        if (f < first_defined || f >= pristine.funcs.size() || seen[f]) continue;
        seen[f] = true;
        order.push_back(f);
        direct_callees(pristine.funcs[f]->exprs, pending);
    }
    auto next = static_cast<wabt::Index>(module.funcs.size());
    for (const wabt::Index f : order) copies[f] = next++;
    for (const wabt::Index f : order) {
        wabt::Func& source = *pristine.funcs[f];
        auto field = std::make_unique<wabt::FuncModuleField>();
        field->func.decl = source.decl;
        field->func.local_types = source.local_types;
        field->func.exprs = std::move(source.exprs);
        retarget(field->func.exprs, first_defined, copies);
        module.AppendField(std::move(field));
    }
    for (const auto& [slot, f] : *slots) {
        const auto found = copies.find(f);
        if (found == copies.end()) continue;
        auto exp = std::make_unique<wabt::ExportModuleField>();
        exp->export_.name = std::string(UNGUARDED_PREFIX) + std::to_string(slot);
        exp->export_.kind = wabt::ExternalKind::Func;
        exp->export_.var = wabt::Var(found->second, wabt::Location());
        module.AppendField(std::move(exp));
    }
}

}  // namespace

std::vector<std::uint8_t> guard(std::span<const std::uint8_t> wasm) {
    wabt::Module module;
    read_ir(wasm, module);
    const wabt::Index refuel = module.num_func_imports;

    // Every reference to a defined function moves up past the guard's imports first; the guard's own calls are added
    // after.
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

    // The grow checks' type, (i32 delta, i32 current size) -> i32, after that.
    const auto grow_type_index = static_cast<wabt::Index>(module.types.size());
    auto grow_type_field = std::make_unique<wabt::TypeModuleField>();
    auto grow_type = std::make_unique<wabt::FuncType>();
    grow_type->sig.param_types = {wabt::Type::I32, wabt::Type::I32};
    grow_type->sig.result_types.push_back(wabt::Type::I32);
    grow_type_field->type = std::move(grow_type);
    module.AppendField(std::move(grow_type_field));

    const auto add_import = [&](const char* name, wabt::Index type_var, std::vector<wabt::Type> params,
                                wabt::Index at) {
        auto import_field = std::make_unique<wabt::ImportModuleField>();
        auto import = std::make_unique<wabt::FuncImport>();
        import->module_name = GUARD_MODULE;
        import->field_name = name;
        import->func.decl.has_func_type = true;
        import->func.decl.type_var = wabt::Var(type_var, wabt::Location());
        import->func.decl.sig.param_types = std::move(params);
        import->func.decl.sig.result_types.push_back(wabt::Type::I32);
        import_field->import = std::move(import);
        module.AppendField(std::move(import_field));
        // AppendField put the import's function last; it belongs right after the other imported functions.
        wabt::Func* imported = module.funcs.back();
        module.funcs.pop_back();
        module.funcs.insert(module.funcs.begin() + at, imported);
    };
    add_import(GUARD_REFUEL, type_index, {}, refuel);
    add_import(GUARD_GROW, grow_type_index, {wabt::Type::I32, wabt::Type::I32}, refuel + 1);
    add_import(GUARD_GROW_TABLE, grow_type_index, {wabt::Type::I32, wabt::Type::I32}, refuel + 2);

    for (std::size_t i = refuel + GUARD_IMPORTS; i < module.funcs.size(); ++i) {
        wabt::ExprList& body = module.funcs[i]->exprs;
        guard_loops(body, left, refuel);
        if (calls[i - GUARD_IMPORTS]) insert_step(body, body.begin(), left, refuel);
    }
    wabt::Module pristine;
    read_ir(wasm, pristine);
    add_unguarded_copies(module, pristine);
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
