;; An ABI export without the exports "memory" and "free": refused naming 'memory'.
(module
  (memory 1)
  (table (export "__indirect_function_table") 1 funcref)
  (func (export "calloc") (param i32 i32) (result i32) (i32.const 0))
  (func (export "x_get_abi_interface") (param i32)))
