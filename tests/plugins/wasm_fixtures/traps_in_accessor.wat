;; The ABI accessor traps: the engine's trap reaches the caller and the record buffer is freed first.
(module
  (memory (export "memory") 1)
  (global $freed (export "freed") (mut i32) (i32.const 0))
  (table (export "__indirect_function_table") 1 funcref)
  (func (export "calloc") (param i32 i32) (result i32) (i32.const 1024))
  (func (export "free") (param i32) (global.set $freed (local.get 0)))
  (func (export "x_get_abi_interface") (param i32) unreachable))
