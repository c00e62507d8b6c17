;; Two ABI interfaces in one module, exported in reverse name order: load_plugins lists them sorted by name.
;; Both copy the same record (version 3, MULTI, interleaved, 1 in / 1 out, 16/32/48 kHz) into the host's buffer.
(module
  (memory (export "memory") 2)
  (global $heap (mut i32) (i32.const 8192))
  (type $create_t (func (param i32 i32 i32) (result i32)))
  (type $process_t (func (param i32 i32 i32)))
  (type $destroy_t (func (param i32)))
  (type $version_t (func (result i32)))
  (table (export "__indirect_function_table") 5 funcref)
  (elem (i32.const 1) $create $process $destroy $version)
  (data (i32.const 1024)
    "\c0\ab\92\b6" "\00\00\00\00" "\00\00\00\00"
    "\03\01\01\00\0e\00\01" "\00\00\00\00\00"
    "\f0\ff\ff\ff\ff\ff\ff\ff" "\f0\ff\ff\ff\ff\ff\ff\ff" "\f0\ff\ff\ff\ff\ff\ff\ff"
    "\01\00\00\00" "\02\00\00\00" "\03\00\00\00" "\04\00\00\00"
    "\00\00\00\00" "\00\00\00\00" "\00\00\00\00" "\00\00\00\00"
    "\ff\ff\ff\ff\ff\ff\ff\ff")
  (data (i32.const 2048) "wat-1.0\00")
  ;; A bump allocator: enough for decoding.
  (func $calloc (export "calloc") (param $n i32) (param $size i32) (result i32)
    (local $p i32)
    (local.set $p (global.get $heap))
    (global.set $heap (i32.add (global.get $heap) (i32.and (i32.add (i32.mul (local.get $n) (local.get $size)) (i32.const 15)) (i32.const -16))))
    (local.get $p))
  (func (export "free") (param i32))
  (func $copy_record (param $out i32)
    (local $i i32)
    (block $done
      (loop $next
        (br_if $done (i32.ge_u (local.get $i) (i32.const 88)))
        (i64.store (i32.add (local.get $out) (local.get $i)) (i64.load (i32.add (i32.const 1024) (local.get $i))))
        (local.set $i (i32.add (local.get $i) (i32.const 8)))
        (br $next))))
  (func (export "kvblock_b_get_abi_interface") (param $out i32) (call $copy_record (local.get $out)))
  (func (export "kvblock_a_get_abi_interface") (param $out i32) (call $copy_record (local.get $out)))
  (func $create (type $create_t) (i32.store16 (local.get 2) (i32.const 8)) (i32.const 0))
  (func $process (type $process_t))
  (func $destroy (type $destroy_t))
  (func $version (type $version_t) (i32.const 2048)))
