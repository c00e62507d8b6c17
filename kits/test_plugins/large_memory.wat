;; Test plugin: a module declaring 320 MiB of linear memory from the start (5120 pages).
(module
  (memory (export "memory") 5120)
  (table (export "__indirect_function_table") 1 funcref)
  (func (export "calloc") (param i32 i32) (result i32) (i32.const 1024))
  (func (export "free") (param i32))
  (func (export "large_get_abi_interface") (param i32)))
