;; calloc answers 0 for the interface record buffer.
(module
  (memory (export "memory") 1)
  (table (export "__indirect_function_table") 1 funcref)
  (func (export "calloc") (param i32 i32) (result i32) (i32.const 0))
  (func (export "free") (param i32))
  (func (export "x_get_abi_interface") (param i32)))
