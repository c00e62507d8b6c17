;; An ABI export without the exported function table: refused naming '__indirect_function_table'.
(module
  (memory (export "memory") 1)
  (func (export "calloc") (param i32 i32) (result i32) (i32.const 0))
  (func (export "free") (param i32))
  (func (export "x_get_abi_interface") (param i32)))
