;; A module with every required export but no ABI accessor.
(module
  (memory (export "memory") 1)
  (table (export "__indirect_function_table") 1 funcref)
  (func (export "calloc") (param i32 i32) (result i32) (i32.const 0))
  (func (export "free") (param i32)))
